// The frame, the loop-level keys and the quit question.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "pictra/message_ids.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/hardware/text_screen.h"
#include "shell/panel/main_screen.h"
#include "shell/shell.h"
#include "tests/shell/deep_directory.h"
#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;

namespace {

// True when both answers stand in their places on row 11, in 1-based columns. The tests use it
// both ways: to see the question open and to see it gone again.
bool quit_box_shown() { return text_at(49, 11, 3) == "<Y>" && text_at(58, 11, 3) == "<N>"; }

}  // namespace

// Each test on this fixture runs once for every value that store_forms() yields, and
// store_form_name supplies the suffix of the test's name.
class MainScreen : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, MainScreen, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(MainScreen, FrameTitleStatusRowAndKeyBar) {
    TempDir dir;
    HeadlessPc machine("", dir.path());
    // The check is only queued here. It runs inside run_shell() below, when the script reaches it,
    // so nothing has been drawn yet at this point.
    machine.input().check([] {
        // The number 3.1 must come out with two decimals, as "3.10".
        std::string title = format_message(msg::title, {3.1});
        EXPECT_NE(title.find("3.10"), std::string::npos);
        EXPECT_EQ(centred_text(1, title), title);
        EXPECT_EQ(attr_at(centred_column(title), 1), color::attribute(color::light_green, color::blue));
        EXPECT_EQ(char_at(1, 1), 0xDB);
        EXPECT_EQ(char_at(80, 25), 0xDB);
        EXPECT_EQ(char_at(1, 12), 0xDB);
        EXPECT_EQ(attr_at(1, 12), color::attribute(color::white, color::blue));
        // Bottom line: message 29, yellow on black.
        std::string bottom = get_message(msg::bottom_frame_keys);
        int bx = centred_column(bottom);
        EXPECT_EQ(text_at(bx, 25, static_cast<int>(bottom.size())), bottom);
        EXPECT_EQ(attr_at(bx, 25), color::attribute(color::yellow, color::black));
        // Status row: half blocks in white with the page counter over them.
        EXPECT_EQ(char_at(2, 20), 0xDF);
        EXPECT_EQ(attr_at(2, 20), color::attribute(color::white, color::blue));
        EXPECT_EQ(char_at(79, 20), 0xDF);
        std::string counter = format_message(msg::status_page, {1, 1});
        EXPECT_EQ(text_at(4, 20, static_cast<int>(counter.size())), counter);
        EXPECT_EQ(attr_at(4, 20), color::attribute(color::light_green, color::blue));
        // Key labels in the highlight colour, descriptions in the command colour.
        EXPECT_EQ(text_at(3, 23, 5), "ENTER");
        EXPECT_EQ(attr_at(3, 23), color::attribute(color::light_green, color::blue));
        // The description follows its label without a gap: "ENTER" fills columns 3-7, so the text
        // starts in column 8.
        EXPECT_EQ(text_at(8, 23, message_length(msg::key_bar_open)), get_message(msg::key_bar_open));
        EXPECT_EQ(attr_at(8, 23), color::attribute(color::light_gray, color::blue));
        EXPECT_EQ(text_at(31, 24, 5), "ALT+C");
        EXPECT_EQ(text_at(41, 22, 3), "ESC");
        EXPECT_EQ(text_at(61, 21, message_length(msg::key_bar_edit_gif_comment)), get_message(msg::key_bar_edit_gif_comment));
    });
    // F3 ends the main loop without a question. Without a last key the script would run out while
    // the loop still waited for input.
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

TEST_P(MainScreen, StatusRowNamesTheDirectory) {
    TempDir dir;
    dir.dir("Holiday Pictures/2024");
    // The temporary directory becomes the root of D:, so the expected location depends only on the
    // two directories made above and not on where the host keeps its temporary files.
    HeadlessPc machine("drives=C:/;D:" + dir.path().string(), dir.path() / "Holiday Pictures" / "2024");
    machine.input().check([] {
        // The long name must appear in its 8.3 form, and the path is passed without a leading
        // backslash because the message's own text already has the one after the drive.
        std::string location = format_message(msg::status_drive_directory, {'D', "HOLIDA~1\\2024"});
        EXPECT_NE(row_text(20).find(location), std::string::npos) << row_text(20);
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// Draws the key bar directly instead of running the shell, so the message code is given the
// program path by hand before any text is fetched.
TEST_P(MainScreen, EnterViewsDescribesEnterAndVWithTheirOtherTexts) {
    TempDir dir;
    HeadlessPc machine("", dir.path());
    set_message_program_path(pc::dos::program_path());
    Shell shell;
    // Must be set before draw_key_bar, which picks the texts for Enter and V by it and fills the
    // regions in the same call.
    shell.config.enter_views = 1;
    draw_key_bar(shell, shell.regions);
    EXPECT_EQ(text_at(8, 23, message_length(msg::key_bar_open_view)), get_message(msg::key_bar_open_view));
    EXPECT_EQ(text_at(61, 22, message_length(msg::key_bar_show_comment)), get_message(msg::key_bar_show_comment));
    // Labels are the click regions, in 0-based cells.
    EXPECT_EQ(shell.regions[1].x1, 2);
    // "ENTER" is drawn in columns 3-7 of row 23, which gives x 2-6 and y 22 counted from 0; x2 is
    // the last cell of the label, not the one after it.
    EXPECT_EQ(shell.regions[1].x2, 6);
    EXPECT_EQ(shell.regions[1].y1, 22);
    EXPECT_EQ(shell.regions[1].key, key::enter);
    EXPECT_EQ(shell.regions[5].x1, 30);
    EXPECT_EQ(shell.regions[5].x2, 34);
    EXPECT_EQ(shell.regions[5].key, key::alt_c);
    EXPECT_EQ(shell.regions[13].key, 'W');
}

// One directory length and what the status row must make of it. The lengths in the table are
// written as the wanted text length minus the 11 fixed characters, so 63 - 11 is a 52-character
// path that just fills the 63 free columns.
struct LocationCase {
    const char* name;
    size_t directory_length;
    int files;            // more than one page's worth brings the page arrows
    size_t shown_length;  // of the location text; shorter than the whole when cut
};

class StatusRowLocation : public ::testing::TestWithParam<LocationCase> {};

// The row holds the counter from column 4 (13 characters on one page, 13 on two)
// and the arrows from column 62 on two pages: the location has columns 17-79 on
// one page, 17-61 with the arrows; " Drive D:\ " takes 11 of them.
INSTANTIATE_TEST_SUITE_P(
    Lengths, StatusRowLocation,
    ::testing::Values(LocationCase{"one", 1, 0, 12}, LocationCase{"centred_at_most", 46 - 11, 0, 46},
                      LocationCase{"moved_right_to_fit", 50, 0, 61}, LocationCase{"exactly_fitting", 63 - 11, 0, 63},
                      LocationCase{"one_too_long", 63 - 11 + 1, 0, 63}, LocationCase{"very_long", 300, 0, 63},
                      LocationCase{"with_arrows_fitting", 45 - 11, 81, 45},
                      LocationCase{"with_arrows_one_too_long", 45 - 11 + 1, 81, 45}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(StatusRowLocation, KeepsTheCounterArrowsAndFrame) {
    const LocationCase& c = GetParam();
    TempDir dir;
    // The path is made twice: dos is the form the status row shows, deepest the matching host
    // directory in which the program starts.
    const std::string dos = directory_of_length(c.directory_length);
    const auto deepest = make_host_directory(dir.path(), dos);
    // The files must lie in the deepest directory, since that is the one listed. A page holds 80
    // names, so 81 files are the fewest that bring a second page and its arrows.
    for (int i = 0; i < c.files; ++i) dir.file((deepest / ("F" + std::to_string(i) + ".GIF")).lexically_relative(dir.path()).string());
    HeadlessPc machine("drives=C:/;D:" + dir.path().string(), deepest);
    Shell shell;
    prepare_shell(shell);
    ASSERT_EQ(shell.current_drive, 'D');
    // No input script is needed here: the frame is painted first, then the panel with its status
    // row, and the screen is read straight afterwards.
    paint_main_screen(shell);
    rebuild_panel(shell);

    const std::string whole = format_message(msg::status_drive_directory, {'D', dos});
    const std::string counter = format_message(msg::status_page, {1, c.files > 0 ? 2 : 1});
    const std::string row = row_text(20);
    SCOPED_TRACE(row);
    EXPECT_EQ(char_at(1, 20), 0xDB);
    EXPECT_EQ(char_at(80, 20), 0xDB);
    EXPECT_EQ(attr_at(1, 20), color::attribute(color::white, color::blue));
    EXPECT_EQ(attr_at(80, 20), color::attribute(color::white, color::blue));
    EXPECT_EQ(text_at(4, 20, static_cast<int>(counter.size())), counter);
    // The first column the location may not touch: the arrows at 62 on two pages, otherwise the
    // frame cell at 80.
    const int right = c.files > 0 ? 62 : 80;
    if (c.files > 0) {
        EXPECT_EQ(text_at(62, 20, message_length(msg::page_arrows)), get_message(msg::page_arrows));
    }

    // The location: the whole text, or its end behind "..." where it is cut.
    std::string expected = whole;
    if (whole.size() > c.shown_length) {
        // What is left for the path after the fixed text and the three dots. With 63 columns that
        // is 63 - 11 - 3 = 49, so the last 49 characters of the path are kept.
        const size_t keep = c.shown_length - format_message(msg::status_drive_directory, {'D', ""}).size() - 3;
        expected = format_message(msg::status_drive_directory, {'D', "..." + dos.substr(dos.size() - keep)});
    }
    // Checks the test's own arithmetic against the table before the screen is searched for the
    // text.
    ASSERT_EQ(expected.size(), c.shown_length);
    const size_t at = row.find(expected);
    ASSERT_NE(at, std::string::npos) << expected;
    // find() counts from 0, screen columns from 1.
    const int x = static_cast<int>(at) + 1;
    EXPECT_GE(x, 4 + static_cast<int>(counter.size()));
    // x plus the length is the column just after the text, so it may equal right but not pass it.
    EXPECT_LE(x + static_cast<int>(expected.size()), right);
    // Where the centred text fits, it stays centred.
    if (centred_column(expected) >= 4 + static_cast<int>(counter.size()) &&
        centred_column(expected) + static_cast<int>(expected.size()) <= right) {
        EXPECT_EQ(x, centred_column(expected));
    }
    EXPECT_EQ(attr_at(x, 20), color::attribute(color::light_green, color::blue));
    // Every other cell between the frame cells is a half block.
    for (int column = 2; column <= 79; ++column) {
        // The arrows' columns count as text only on two pages; on one page they must hold half
        // blocks wherever the location does not reach.
        const bool text = (column >= 4 && column < 4 + static_cast<int>(counter.size())) ||
                          (column >= x && column < x + static_cast<int>(expected.size())) ||
                          (c.files > 0 && column >= 62 && column < 62 + message_length(msg::page_arrows));
        if (!text) {
            EXPECT_EQ(char_at(column, 20), 0xDF) << "column " << column;
        }
    }
}

// Compares the row at the root before and after a visit to a 120-character path, so that any cell
// left over from the longer text shows up.
TEST(StatusRow, IsWhollyRedrawnAfterALongLocation) {
    TempDir dir;
    const std::string dos = directory_of_length(120);
    make_host_directory(dir.path(), dos);
    HeadlessPc machine("drives=C:/;D:" + dir.path().string(), dir.path());
    Shell shell;
    prepare_shell(shell);
    paint_main_screen(shell);
    rebuild_panel(shell);
    const std::string at_root = row_text(20);
    // The attributes are kept as well, because a cell with the right character in a wrong colour
    // would pass the text comparison.
    std::array<uint8_t, 80> root_attributes{};
    for (int x = 1; x <= 80; ++x) root_attributes[static_cast<size_t>(x - 1)] = attr_at(x, 20);
    ASSERT_EQ(pc::dos::change_directory("D:\\" + dos), 0);
    rebuild_panel(shell);
    // Makes sure the long location really changed the row; otherwise the comparison below would
    // prove nothing.
    ASSERT_NE(row_text(20), at_root);
    ASSERT_EQ(pc::dos::change_directory("D:\\"), 0);
    rebuild_panel(shell);
    EXPECT_EQ(row_text(20), at_root);
    for (int x = 1; x <= 80; ++x) EXPECT_EQ(attr_at(x, 20), root_attributes[static_cast<size_t>(x - 1)]) << x;
}

class QuitQuestion : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, QuitQuestion, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(QuitQuestion, OnlyYesNoAndEnterEndIt) {
    TempDir dir;
    dir.file("A.GIF");
    HeadlessPc machine("", dir.path());
    // Filled by the first check while the shell runs and compared by a later one, so it must
    // outlive run_shell().
    std::array<uint8_t, 4000> before{};
    machine.input().check([&] { before = screen_cells(); });
    machine.input().key(key::escape).check([] {
        EXPECT_TRUE(quit_box_shown());
        std::string question = get_message(msg::quit_question);
        EXPECT_EQ(text_at(18, 11, static_cast<int>(question.size())), question);
        // BIOS cursor positions count from 0: column 49 is screen column 50, the Y between the
        // brackets, and row 10 is screen row 11.
        EXPECT_EQ(pc::bios().cursor_col, 49);  // the cursor waits in the <Y>
        EXPECT_EQ(pc::bios().cursor_row, 10);
    });
    // None of these keys may close the box, not even Esc, which opened it.
    for (int key : {key::escape, static_cast<int>('x'), key::f1, key::down, static_cast<int>(' ')}) machine.input().key(key).check([] { EXPECT_TRUE(quit_box_shown()); });
    // Declining must restore the whole screen, characters and attributes alike.
    machine.input().key('n').check([&] { EXPECT_EQ(screen_cells(), before); });
    machine.input().key(key::escape).key(key::enter);
    EXPECT_EQ(run_shell(), 0);
    // Shows that the loop did not end early with part of the script unread.
    EXPECT_TRUE(machine.input().done());
}

TEST_P(QuitQuestion, ClicksAndTheRightButton) {
    TempDir dir;
    HeadlessPc machine("mouse=on", dir.path());
    // The right button acts as Esc; a click on <N> declines, on <Y> quits.
    machine.input().mouse(40, 10, false, true).mouse(40, 10, false, false).check([] { EXPECT_TRUE(quit_box_shown()); });
    // Mouse positions count from 0, so 58, 10 is the N in column 59 of row 11.
    machine.input().click(58, 10).check([] { EXPECT_FALSE(quit_box_shown()); });
    // A click away from both answers leaves the question standing.
    machine.input().key(key::escape).click(30, 5).check([] { EXPECT_TRUE(quit_box_shown()); });
    machine.input().click(49, 10);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(machine.input().done());
}

class MainLoop : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, MainLoop, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(MainLoop, LowerCaseQuestionMarkAndFunctionKeysShowHelp) {
    TempDir dir;
    HeadlessPc machine("", dir.path());
    std::array<uint8_t, 4000> before{};
    machine.input().check([&] { before = screen_cells(); });
    // Each key must bring up a page that differs from the main screen, and x must lead back to
    // exactly the screen seen before.
    for (int key : {static_cast<int>('?'), key::f1, key::f2}) {
        machine.input().key(key).check([&] { EXPECT_NE(screen_cells(), before); });
        machine.input().key('x').check([&] { EXPECT_EQ(screen_cells(), before); });
    }
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

TEST_P(MainLoop, HoldingTheLeftButtonOnThePageDownArrowKeepsTurningPages) {
    TempDir dir;
    // 400 files fill five pages of 80. The four-digit numbers sort in counting order, so page two
    // starts with P1080 and page three with P1160.
    for (int i = 0; i < 400; ++i) dir.file("P" + std::to_string(1000 + i) + ".GIF");
    HeadlessPc machine("mouse=on,drives=C:/;D:" + dir.path().string(), dir.path());
    // Builds a check that the panel's first name, at column 3 of row 3, is the one with the given
    // number.
    auto page_shows = [](int first) { return [first] { EXPECT_EQ(name_at(3, 3), "P" + std::to_string(first) + ".GIF"); }; };
    // One press, never released until the end: each loop turn sees a new click.
    machine.input().mouse(72, 19, true, false);
    machine.input().check(page_shows(1080));
    machine.input().key(key::up);  // something else happens while the button stays down
    machine.input().check(page_shows(1160));
    // The button is released before F3, so that no further page turn comes between.
    machine.input().mouse(72, 19, false, false);
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}
