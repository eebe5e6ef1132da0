// The panel as the user sees it: order, colours, the bar, its moves and the pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "pictra/message_ids.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/unprivileged_child.h"
#include "tests/shell/store_forms.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;

namespace {

// Runs the whole shell against a temporary directory and compares the text screen with what the
// panel should show. A test fills a TempDir, builds a HeadlessPc from a profile string and queues
// keys, clicks and checks. Nothing is drawn or checked until run_shell() plays that queue, so a
// check sees the screen as the inputs before it left it, and the queued F3 ends the run. Screen
// cells count from 1: five name columns start at 3, 18, 33, 48 and 63, with rows 3 to 18, which
// makes 80 names a page.
constexpr uint8_t picture_attr = 0x17;    // grey on blue
constexpr uint8_t directory_attr = 0x1A;  // light green on blue

// Four padded digits make name order equal number order up to 9999, so a test can work out which
// name stands in a cell. "P0017.GIF" needs 10 bytes with its terminator, well within the buffer.
std::string numbered(int i, const char* ext) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.%s", i, ext);
    return name;
}

// Numbers start at 0. In a root holding just these files, entry n of the sorted listing is
// therefore the name with number n: entry 17 is P0017.GIF, in the second column's second row.
void fill(TempDir& dir, int count) {
    for (int i = 0; i < count; ++i) dir.file(numbered(i, "GIF"));
}

// The profile that makes the fixture directory a drive's root, so ".." is not listed.
std::string root_profile(const TempDir& dir) { return "drives=C:/;D:" + dir.path().string(); }

}  // namespace

// The parameter is the form of the listing store, so each TEST_P of this suite runs once for every
// value of store_forms().
class FilePanel : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, FilePanel, shell_test::store_forms(), shell_test::store_form_name);

// The text file and the two names with a leading dot must not appear, while the JPEG has to sort
// between the GIFs and the directory after them, with no grouping by kind.
TEST_P(FilePanel, ListsPicturesAndDirectoriesInOneNameOrderWithDirectoryColours) {
    TempDir dir;
    dir.file("A.GIF");
    dir.file("C.GIF");
    dir.file("B.JPG");
    dir.dir("PICS");
    dir.file("notes.txt");
    dir.file(".hidden.gif");
    dir.dir(".git");
    HeadlessPc machine("", dir.path());
    // The profile is empty here, so the fixture directory is not made a drive's root and ".."
    // heads the list.
    machine.input().check([] {
        std::vector<std::string> expected = {"..", "A.GIF", "B.JPG", "C.GIF", "PICS"};
        // panel_column gives all 16 rows, with empty strings for unused ones. Padding the expected
        // list makes the comparison also prove that nothing follows PICS.
        expected.resize(16);
        EXPECT_EQ(panel_column(0), expected);
        EXPECT_EQ(name_at(18, 3), "");
        // ".." carries the bar: directory colour on black.
        EXPECT_EQ(attr_at(3, 3), color::attribute(color::light_green, color::black));
        EXPECT_EQ(attr_at(15, 3), color::attribute(color::light_green, color::black));  // the bar covers 13 cells
        // The bar starts at 3 and is 13 cells wide, so 16 is the first cell beyond it. It keeps
        // the panel background, taken from the high half of the attribute, with light gray as its
        // foreground.
        EXPECT_EQ(attr_at(16, 3), (directory_attr & 0xF0) | color::light_gray);
        EXPECT_EQ(attr_at(3, 4), picture_attr);
        EXPECT_EQ(attr_at(3, 5), picture_attr);
        // PICS is the fifth entry, so it stands in row 3 + 4 = 7.
        EXPECT_EQ(attr_at(3, 7), directory_attr);
    });
    // F3 has to be queued before run_shell(), as the shell takes its input from the script; it is
    // what makes the call return 0.
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

TEST_P(FilePanel, DriveRootHasNoParentEntry) {
    TempDir dir;
    dir.file("A.GIF");
    dir.dir("SUB");
    HeadlessPc machine(root_profile(dir), dir.path());
    machine.input().check([] {
        EXPECT_EQ(name_at(3, 3), "A.GIF");
        EXPECT_EQ(name_at(3, 4), "SUB");
        EXPECT_EQ(attr_at(3, 4), directory_attr);
        EXPECT_EQ(name_at(3, 5), "");
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// One row of the table below: how many pictures to create, the keys to press, and the 1-based cell
// where the bar must then start.
struct MoveCase {
    const char* what;
    int names;
    std::vector<int> keys;
    int column, row;
};

class CursorMoves : public shell_test::StoreFormsOf<MoveCase> {};

TEST_P(CursorMoves, EndOnTheExpectedCell) {
    const auto& c = test_case();
    TempDir dir;
    fill(dir, c.names);
    HeadlessPc machine(root_profile(dir), dir.path());
    // The keys are queued without checks between them, so just the final position is tested.
    for (int k : c.keys) machine.input().key(k);
    machine.input().check([&] {
        auto bar = bar_position();
        // The position is optional and has no value when no bar is shown. The ASSERT leaves the
        // check before the value is read below.
        ASSERT_TRUE(bar.has_value());
        EXPECT_EQ(*bar, std::pair(c.column, c.row)) << c.what;
        // The cell the bar left is back in the panel colours.
        for (int k = 0; k < 5; ++k) {
            for (int y = 3; y <= 18; ++y) {
                // Cells holding a space have no name and are skipped, as is the bar's own cell.
                // Everything left is a picture, since fill() makes no directories.
                if (std::pair(3 + 15 * k, y) != *bar && char_at(3 + 15 * k, y) != ' ') {
                    EXPECT_EQ(attr_at(3 + 15 * k, y), picture_attr) << c.what << " at " << k << "," << y;
                }
            }
        }
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

std::vector<int> repeat(int key, int n) { return std::vector<int>(static_cast<size_t>(n), key); }

// The first list is taken by value and extended, so the caller's list stays as it was.
std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Positions follow from 16 names to a column. With 17 names, 16 Downs reach entry 16, the top of
// the second column at (18, 3). With 20 names, five Downs reach row 8, and Right would need entry
// 5 + 16 = 21, which does not exist, so the bar stays.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorMoves,
    ::testing::Combine(::testing::Values(
        MoveCase{"17 names: Down from the 16th goes to the next column", 17, repeat(key::down, 16), 18, 3},
        MoveCase{"17 names: Down again stays", 17, repeat(key::down, 17), 18, 3},
        MoveCase{"17 names: Up from the column top goes back", 17, concat(repeat(key::down, 16), {key::up}), 3, 18},
        MoveCase{"16 names: Down from the 16th stays", 16, repeat(key::down, 16), 3, 18},
        MoveCase{"Up at the first name stays", 5, {key::up}, 3, 3},
        MoveCase{"Left at the first column stays", 20, {key::left}, 3, 3},
        MoveCase{"Right to a filled cell", 20, {key::right}, 18, 3},
        MoveCase{"Right onto an empty cell stays", 20, {key::down, key::down, key::down, key::down, key::down, key::right}, 3, 8},
        MoveCase{"Left goes back a column", 20, {key::right, key::left}, 3, 3},
        MoveCase{"Right from the last column stays", 80, repeat(key::right, 5), 63, 3},
        MoveCase{"Down at the last cell of a full page stays", 80, concat(repeat(key::right, 4), repeat(key::down, 16)), 63, 18}),
        shell_test::store_forms()),
    [](const ::testing::TestParamInfo<std::tuple<MoveCase, const char*>>& p) {
        // Combine varies its last list fastest, so the two store forms of one case have
        // neighbouring indexes: 6 and 7 both give case3. The form name keeps the two test names
        // distinct, and the division by 2 relies on there being two forms.
        return "case" + std::to_string(p.index / 2) + "_" + shell_test::form_name(std::get<1>(p.param));
    });

// The first page takes P0000 to P0079. The other 20 names fill the second page's first column and
// four rows of its second, down to (18, 6).
TEST_P(FilePanel, PagesOfEightyAndAHundredNames) {
    TempDir dir;
    fill(dir, 100);
    HeadlessPc machine(root_profile(dir), dir.path());
    machine.input().check([] {
        // The length is taken from the formatted message itself, so the comparison holds whatever
        // the wording of the counter.
        EXPECT_EQ(text_at(4, 20, static_cast<int>(format_message(msg::status_page, {1, 2}).size())), format_message(msg::status_page, {1, 2}));
        EXPECT_EQ(name_at(63, 18), "P0079.GIF");
    });
    machine.input().key(key::pgdn).check([] {
        EXPECT_EQ(text_at(4, 20, static_cast<int>(format_message(msg::status_page, {2, 2}).size())), format_message(msg::status_page, {2, 2}));
        EXPECT_EQ(name_at(3, 3), "P0080.GIF");
        EXPECT_EQ(name_at(3, 18), "P0095.GIF");
        EXPECT_EQ(name_at(18, 3), "P0096.GIF");
        EXPECT_EQ(name_at(18, 6), "P0099.GIF");
        EXPECT_EQ(name_at(18, 7), "");
        EXPECT_EQ(name_at(33, 3), "");
        EXPECT_EQ(bar_position(), std::pair(3, 3));
    });
    // Past the last page comes the first; before the first, the last.
    machine.input().key(key::pgdn).check([] { EXPECT_EQ(name_at(3, 3), "P0000.GIF"); });
    machine.input().key(key::pgup).check([] { EXPECT_EQ(name_at(3, 3), "P0080.GIF"); });
    // The PgUp before this left the panel on page 2, so Home has to change the page as well as
    // place the bar.
    machine.input().key(key::home).check([] { EXPECT_EQ(name_at(3, 3), "P0000.GIF"); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// The expected page counts in this suite follow count / 80 + 1 in whole numbers: 3 names give 1
// page, 80 give 2 and 170 give 3. A full page is thus followed by an empty one.
TEST_P(FilePanel, ExactlyEightyNamesGiveAnEmptySecondPage) {
    TempDir dir;
    fill(dir, 80);
    HeadlessPc machine(root_profile(dir), dir.path());
    machine.input().check([] {
        EXPECT_EQ(text_at(4, 20, static_cast<int>(format_message(msg::status_page, {1, 2}).size())), format_message(msg::status_page, {1, 2}));
    });
    machine.input().key(key::pgdn).check([] {
        for (int k = 0; k < 5; ++k) EXPECT_EQ(panel_column(k), std::vector<std::string>(16)) << k;
        // With no name on the page there is nothing for the bar to cover, so the optional is
        // empty.
        EXPECT_FALSE(bar_position().has_value());
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

TEST_P(FilePanel, OnePageTurnsToItself) {
    TempDir dir;
    fill(dir, 3);
    HeadlessPc machine(root_profile(dir), dir.path());
    // Down comes first to move the bar off the first name; otherwise the check could not tell a
    // rebuilt page from a key that did nothing.
    for (int key : {key::down, key::pgdn}) machine.input().key(key);
    machine.input().check([] {
        EXPECT_EQ(name_at(3, 3), "P0000.GIF");
        EXPECT_EQ(bar_position(), std::pair(3, 3));  // the rebuild puts the bar on the first name
        // The half blocks of the status row run on through the cells where the arrows would start
        // if there were more pages.
        EXPECT_EQ(text_at(62, 20, 5), std::string(5, '\xDF'));  // no page arrows
    });
    machine.input().key(key::pgup).check([] { EXPECT_EQ(name_at(3, 3), "P0000.GIF"); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// Thousands of pictures in one directory are all listed, each page of them.
TEST_P(FilePanel, TwoThousandOneHundredPicturesAreAllListed) {
    TempDir dir;
    // 26 full pages take 2080 names and the last 20 go on page 27. PgUp from page 1 wraps straight
    // to it.
    fill(dir, 2100);
    HeadlessPc machine(root_profile(dir), dir.path());
    machine.input().check([] {
        EXPECT_EQ(text_at(4, 20, static_cast<int>(format_message(msg::status_page, {1, 27}).size())),
                  format_message(msg::status_page, {1, 27}));
        EXPECT_FALSE(screen_shows("not listed"));
    });
    // Page 27 holds entries 2080-2099: the last is in the second column's fourth row.
    machine.input().key(key::pgup).check([] {
        EXPECT_EQ(name_at(3, 3), "P2080.GIF");
        EXPECT_EQ(name_at(18, 6), "P2099.GIF");
        EXPECT_EQ(name_at(18, 7), "");
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// The listing holds 3855 names (one 64 KB area); the rest are counted on the
// status row. Pictures found by the GIF search win over JPEG files, and both
// over directories.
TEST_P(FilePanel, TheCapKeepsGifsThenJpegsThenDirectoriesAndTellsTheRest) {
    // 3850 + 20 + 1 = 3871 names are found and 3855 fit, so 16 are left out: the JPEGs A15 to A29
    // and the directory.
    TempDir dir;
    for (int i = 0; i < 3850; ++i) dir.file(numbered(i, "GIF"));
    for (int i = 0; i < 20; ++i) dir.file("A" + std::to_string(10 + i) + ".JPG");
    // The digit sorts before the letters, so this directory would stand in the first cell if it
    // had been kept. A10.JPG in that cell shows that it was dropped.
    dir.dir("0FIRST");
    HeadlessPc machine(root_profile(dir), dir.path());
    machine.input().check([] {
        // Five JPEG files made it (A10-A14), no directory did, and they sort first.
        EXPECT_EQ(name_at(3, 3), "A10.JPG");
        EXPECT_EQ(name_at(3, 7), "A14.JPG");
        EXPECT_EQ(name_at(3, 8), "P0000.GIF");
        const std::string counter = format_message(msg::status_page, {1, 49});
        EXPECT_EQ(text_at(4, 20, static_cast<int>(counter.size())), counter);
        const std::string told = " 16 names not listed ";
        // The notice begins in the cell right after the page counter, so its column depends on the
        // counter's length.
        EXPECT_EQ(text_at(4 + static_cast<int>(counter.size()), 20, static_cast<int>(told.size())), told);
    });
    // Page 49 holds entries 3840-3854; its last is the last GIF.
    machine.input().key(key::pgup).check([] {
        // The five JPEGs sort ahead of the GIFs and shift them by five, so entry 3840 is
        // P3835.GIF. Fifteen entries remain, which end in row 17.
        EXPECT_EQ(name_at(3, 3), "P3835.GIF");
        EXPECT_EQ(name_at(3, 17), "P3849.GIF");
        EXPECT_EQ(name_at(3, 18), "");
        EXPECT_TRUE(screen_shows(" 16 names not listed ")) << "told on every page";
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// Below the root, ".." is one of the listed and always among them: with more
// pictures than the cap the user can still leave.
TEST_P(FilePanel, TheCapKeepsTheWayOut) {
    // "..", 3860 pictures and SUB make 3862 names, 7 more than fit. One place goes to "..", so
    // 3854 pictures are kept, up to P3853.GIF, and SUB is dropped with the last six.
    TempDir dir;
    for (int i = 0; i < 3860; ++i) dir.file("MANY/" + numbered(i, "GIF"));
    dir.dir("MANY/SUB");
    // The drive's root is the directory above the one the panel starts in, which is why ".." is
    // listed.
    HeadlessPc machine(root_profile(dir), dir.path() / "MANY");
    machine.input().check([] {
        EXPECT_EQ(name_at(3, 3), "..");
        EXPECT_EQ(attr_at(3, 3), color::attribute(color::light_green, color::black));  // a directory, under the bar
        EXPECT_EQ(name_at(3, 4), "P0000.GIF");
        EXPECT_TRUE(screen_shows(" 7 names not listed "));
    });
    machine.input().key(key::pgup).check([] {
        EXPECT_EQ(name_at(3, 17), "P3853.GIF");
        EXPECT_FALSE(screen_shows("SUB"));
    });
    // Home brings the bar back to ".." on page 1, and Enter then goes up. The parent is the
    // drive's root, so MANY is its first name.
    machine.input().key(key::home).key(key::enter).check([] {
        EXPECT_EQ(panel_column(0)[0], "MANY") << "the parent is shown";
        EXPECT_FALSE(screen_shows("not listed"));
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// A directory its user may not read is listed with "..", by which the user leaves.
TEST_P(FilePanel, AnUnreadableDirectoryHasTheWayOut) {
    TempDir dir;
    dir.file("OPEN/LOCKED/A.GIF");
    dir.file("OPEN/B.GIF");
    // The mode is taken away after A.GIF was created inside, since the file could not be added
    // afterwards by an ordinary user.
    std::filesystem::permissions(dir.path() / "OPEN" / "LOCKED", std::filesystem::perms::none);
    // A privileged user can read a directory whatever its mode, so the shell has to run without
    // those rights for LOCKED to be closed to it. The findings come back as text: empty when all
    // held, and no value when the run broke off.
    std::optional<std::string> failures = run_unprivileged([&] {
        std::string out;
        // Failed conditions are collected by description and do not stop the run, so one result
        // can name several of them.
        auto expect = [&out](bool held, const char* what) {
            if (!held) out += std::string(what) + "; ";
        };
        HeadlessPc machine(root_profile(dir), dir.path() / "OPEN");
        machine.input().check([&] {
            expect(panel_column(0)[0] == ".." && panel_column(0)[1] == "B.GIF" && panel_column(0)[2] == "LOCKED",
                   "OPEN lists .., B.GIF and LOCKED");
        });
        // From ".." in row 3, two Downs pass B.GIF and reach LOCKED in row 5.
        machine.input().key(key::down).key(key::down).key(key::enter).check([&] {
            expect(row_text(20).find("LOCKED") != std::string::npos, "LOCKED was entered");
            expect(name_at(3, 3) == "..", "LOCKED lists ..");
            expect(name_at(3, 4).empty(), "LOCKED lists nothing else");
        });
        machine.input().key(key::enter).check([&] { expect(name_at(3, 5) == "LOCKED", ".. leads back to OPEN"); });
        machine.input().key(key::f3);
        expect(run_shell() == 0, "the shell quits");
        return out;
    });
    // The rights are given back before the assertions, because a failed ASSERT returns at once and
    // would leave the directory closed.
    std::filesystem::permissions(dir.path() / "OPEN" / "LOCKED", std::filesystem::perms::owner_all);
    ASSERT_TRUE(failures) << "the unprivileged run did not end normally";
    EXPECT_EQ(*failures, "");
}

TEST_P(FilePanel, ClicksMoveTheBarToTheClickedName) {
    TempDir dir;
    fill(dir, 20);
    HeadlessPc machine("mouse=on," + root_profile(dir), dir.path());
    // Columns and rows are 0-based cells here: (24, 3) is screen cell (25, 4), inside "P0017.GIF".
    machine.input().click(24, 3).check([] { EXPECT_EQ(bar_position(), std::pair(18, 4)); });
    // Empty panel space and the frame change nothing.
    machine.input().click(40, 10).check([] { EXPECT_EQ(bar_position(), std::pair(18, 4)); });
    // Cell (1, 6) belongs to the frame, in a row that does hold a name in the first column.
    machine.input().click(0, 5).check([] { EXPECT_EQ(bar_position(), std::pair(18, 4)); });
    // The tag-mark column left of a name is not part of it.
    machine.input().click(1, 6).check([] { EXPECT_EQ(bar_position(), std::pair(18, 4)); });
    // One cell further right is column 3, where names begin, so this click lands on P0004.GIF in
    // row 7. Together with the click before, it fixes the left edge of a name.
    machine.input().click(2, 6).check([] { EXPECT_EQ(bar_position(), std::pair(3, 7)); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

TEST_P(FilePanel, PageArrowsAreClickable) {
    TempDir dir;
    fill(dir, 170);  // three pages
    HeadlessPc machine("mouse=on," + root_profile(dir), dir.path());
    // A half block here would mean that the arrows are not shown. Three pages call for them.
    machine.input().check([] { EXPECT_EQ(text_at(62, 20, 1) != std::string(1, '\xDF'), true); });
    machine.input().click(72, 19).check([] { EXPECT_EQ(name_at(3, 3), "P0080.GIF"); });
    // This is another cell of the same arrow as the click before, so the arrow responds over more
    // than one cell. The pages go 1, 2, 3 and then back to 2.
    machine.input().click(74, 19).check([] { EXPECT_EQ(name_at(3, 3), "P0160.GIF"); });
    machine.input().click(62, 19).check([] { EXPECT_EQ(name_at(3, 3), "P0080.GIF"); });
    // Between the arrows nothing happens.
    machine.input().click(68, 19).check([] { EXPECT_EQ(name_at(3, 3), "P0080.GIF"); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// The names are created out of order, so the expected column appears only if the listing is sorted
// without expanded memory.
TEST(FilePanelWithSwapFiles, SwapFilesListAndSortTheSameAsEms) {
    TempDir dir;
    for (int i : {5, 3, 9, 1, 7}) dir.file(numbered(i, "GIF"));
    dir.file("B.JPG");
    dir.dir("ZDIR");
    HeadlessPc machine("ems=off," + root_profile(dir), dir.path());
    machine.input().check([] {
        std::vector<std::string> expected = {"B.JPG", "P0001.GIF", "P0003.GIF", "P0005.GIF", "P0007.GIF", "P0009.GIF", "ZDIR"};
        expected.resize(16);
        EXPECT_EQ(panel_column(0), expected);
        EXPECT_EQ(attr_at(3, 9), directory_attr);
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

TEST(FilePanelWithSwapFiles, SwapFilesSortEvenWithoutRoomForTheScratchFile) {
    TempDir dir;
    for (int i : {4, 2, 8, 6}) dir.file(numbered(i, "GIF"));
    HeadlessPc machine("ems=off," + root_profile(dir), dir.path());
    // A directory with this name keeps a file of the same name from being created. It can be made
    // only after the machine exists, which supplies the path, and must be there before run_shell()
    // lists the drive.
    std::filesystem::create_directory(machine.program_directory() / "PICTRA.VM4");  // nobody can create it now
    machine.input().check([] {
        std::vector<std::string> expected = {"P0002.GIF", "P0004.GIF", "P0006.GIF", "P0008.GIF"};
        expected.resize(16);
        EXPECT_EQ(panel_column(0), expected);
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// A drive that goes away under the panel -- its volume unmounted, its host
// directory removed -- is said to be gone at the next rebuild, with the reason;
// its empty page never passes for an empty directory.
TEST_P(FilePanel, ADriveThatIsGoneIsToldNotShownEmpty) {
    // The two cases differ in how the drive is known: through a mount table the test rewrites, or
    // through a directory named in the profile.
    struct Case {
        const char* name;
        bool unmounted;  // else the directory goes
        std::string reason_start;
    };
    const std::vector<Case> cases = {
        {"unmounted", true, "Its volume, mounted at "},
        {"directory_removed", false, "Its directory "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path stick = dir.path() / "media" / "USB";
        dir.file("media/USB/A.GIF");
        const std::filesystem::path table = dir.path() / "mounts";
        // The text goes to a second file that is then renamed over the table, so a reader finds
        // the old table or the new one, not half of one. The unnamed stream closes at the end of
        // its statement, before the rename.
        const auto write_table = [&](const std::string& text) {
            std::ofstream(dir.path() / "mounts.new") << text;
            std::filesystem::rename(dir.path() / "mounts.new", table);
        };
        write_table("/dev/sdb1 " + stick.string() + " vfat rw 0 0\n");
        const std::string profile = c.unmounted ? "mounts=" + table.string() + ",mountroot=" + dir.path().string()
                                                : "drives=C:/;D:" + stick.string();
        HeadlessPc machine(profile, stick);
        auto& in = machine.input();
        in.check([] { EXPECT_EQ(name_at(3, 3), "A.GIF"); });
        // A check is used here to act: the drive disappears in the middle of the run, after the
        // panel has listed it. Until Home makes the panel rebuild, the old listing is not
        // questioned.
        in.check([&] {
            if (c.unmounted)
                write_table("");
            else
                std::filesystem::remove_all(stick);
        });
        in.key(key::home).check([&] {
            EXPECT_TRUE(row_text(11).find("Drive D: cannot be listed") != std::string::npos) << row_text(11);
            EXPECT_TRUE(row_text(12).find(c.reason_start + stick.string()) != std::string::npos) << row_text(12);
            EXPECT_TRUE(row_text(13).find(get_message(msg::press_any_key)) != std::string::npos) << row_text(13);
        });
        // Any key closes the message, and the panel behind it then has no names, because A.GIF
        // went with the drive.
        in.key(' ').check([] {
            EXPECT_EQ(row_text(11).find("cannot be listed"), std::string::npos);
            EXPECT_EQ(name_at(3, 3), "");
        });
        // The drive is there again: the panel lists it without a word.
        in.check([&] {
            // The drive returns the way it left: its line is put back in the table, or its
            // directory is created again along with the file.
            if (c.unmounted)
                write_table("/dev/sdb1 " + stick.string() + " vfat rw 0 0\n");
            else
                dir.file("media/USB/A.GIF");
        });
        in.key(key::home).check([] {
            EXPECT_EQ(row_text(11).find("cannot be listed"), std::string::npos);
            EXPECT_EQ(name_at(3, 3), "A.GIF");
        });
        in.key(key::f3);
        EXPECT_EQ(run_shell(), 0);
        // A check that never ran would fail nothing, so this makes sure that the whole script was
        // used up.
        EXPECT_TRUE(in.done());
    }
}
