// The viewer as a program: settings file, failures, the palette save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/bios/video_bios.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos/dos_faults.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/program_run.h"
#include "tests/support/unprivileged_child.h"
#include "tests/viewer/gif_corpus.h"
#include "uilib/key_codes.h"
#include "viewer/viewer_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::screen_shows;

// Runs the viewer's main function inside the test process on an emulated machine and checks screen
// text, video mode, key script and files afterwards. The plain ViewerProgram tests write settings
// and a picture, create the machine, queue keys and then run. PaletteSave puts that sequence into
// one helper, which brightens a picture, lets the test interfere just before the save is
// confirmed, and returns the notice the viewer shows if it did not save. Its tests then compare
// the file on the disk, byte for byte, with what it should hold. Cases that depend on file
// permissions run in an unprivileged child.
int run_viewer(std::vector<std::string> args) {
    return testing_support::call_main(lumarex_main, "LUMAREX", std::move(args));
}

// One image with a global table of 16 colours. The table fills bytes 13 to 60, after the 6-byte
// signature and the 7-byte screen descriptor, and the palette tests count on this.
std::string gif_bytes(int width, int height) {
    gif_test::GifFile file;
    file.screen_width = static_cast<uint16_t>(width);
    file.screen_height = static_cast<uint16_t>(height);
    file.global_table = gif_test::random_palette(16, 3);
    file.images.push_back(gif_test::make_image(width, height, gif_test::flat_pixels(width, height, 16, 5), 4));
    const std::vector<uint8_t> bytes = gif_test::build_gif(file);
    return {bytes.begin(), bytes.end()};
}

class ViewerProgram : public testing::Test {
protected:
    // Declared first, since the initialisers of the two paths below use it.
    testing_support::TempDir dir;
    // The viewer looks for its settings beside its program file, so this name has to lie in the
    // same directory as LUMAREX.CFG.
    fs::path program = dir.file("lumarex");
    // Names the file without creating it. A test that leaves it out gets the question about the
    // card and must script an answer.
    fs::path settings = dir.path() / "LUMAREX.CFG";
};

TEST_F(ViewerProgram, PictureThatCannotBeOpened) {
    dir.file("LUMAREX.CFG", "95");
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    // A picture that cannot be opened still gives status 0; only the screen tells of the failure.
    EXPECT_EQ(run_viewer({"NONE.GIF"}), 0);
    EXPECT_TRUE(screen_shows("Error opening NONE.GIF"));
}

TEST_F(ViewerProgram, DecoderFailuresAreShownInTextMode) {
    dir.file("LUMAREX.CFG", "95");
    dir.file("TEXT.GIF", "this is not a picture at all");
    std::string no_table = gif_bytes(8, 8);
    // Byte 10 holds the screen descriptor's flags, and clearing bit 7 takes the table away.
    no_table[10] = static_cast<char>(no_table[10] & 0x7F);  // claims no global colour table
    dir.file("NOTABLE.GIF", no_table);
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    EXPECT_EQ(run_viewer({"TEXT.GIF"}), 0);
    // Mode 3 is the 80-column text mode, in which the message can be read.
    EXPECT_EQ(pc::current_video_mode(), 3);
    EXPECT_TRUE(screen_shows("The file does not seem to be in GIF format."));
    EXPECT_EQ(run_viewer({"NOTABLE.GIF"}), 0);
    EXPECT_TRUE(screen_shows("No color information found for the picture."));
}

TEST_F(ViewerProgram, SettingsAreWrittenOnceAndReadBack) {
    dir.file("PIC.GIF", gif_bytes(700, 500));
    testing_support::HeadlessPc machine("adapter=vesa640", dir.path(), program);
    // The single answer for the first run, which finds no settings file.
    machine.input().keys("y");
    EXPECT_EQ(run_viewer({"PIC.GIF", "1"}), 0);
    // Decimal for 0x101, the mode the second run must show without asking.
    EXPECT_EQ(testing_support::file_contents(settings), "257");
    EXPECT_TRUE(machine.input().done());
    // No key is scripted now: a second question would end the run with an error.
    EXPECT_EQ(run_viewer({"PIC.GIF", "/stay"}), 0);
    EXPECT_EQ(pc::current_video_mode(), 0x101);
    EXPECT_EQ(testing_support::file_contents(settings), "257");
}

TEST_F(ViewerProgram, StoredVesaModeUses800x600WhenTheCardListsIt) {
    dir.file("LUMAREX.CFG", "257");
    dir.file("PIC.GIF", gif_bytes(800, 600));
    testing_support::HeadlessPc machine("adapter=vesa", dir.path(), program);
    EXPECT_EQ(run_viewer({"PIC.GIF", "/stay"}), 0);
    // 0x103 is 800x600. The choice is made for this picture only: the settings must still say 257
    // afterwards.
    EXPECT_EQ(pc::current_video_mode(), 0x103);
    EXPECT_EQ(testing_support::file_contents(settings), "257");
}

TEST_F(ViewerProgram, BrightenedPaletteIsSavedIntoTheGlobalTable) {
    dir.file("LUMAREX.CFG", "95");
    const std::string original = gif_bytes(64, 64);
    const fs::path picture = dir.file("PIC.GIF", original);
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    // Nothing is typed while the picture is drawn: the keys come when the viewer waits.
    machine.input().check([] {}).keys("++x").keys("y");
    EXPECT_EQ(run_viewer({"PIC.GIF"}), 0);
    const std::string saved = testing_support::file_contents(picture);
    ASSERT_EQ(saved.size(), original.size());
    // 16 colours of three bytes make the 48 bytes of the table.
    for (size_t i = 13; i < 13 + 48; ++i) {
        const auto before = static_cast<uint8_t>(original[i]);
        // Brightening stops at 255, so a byte of 254 ends as 255 after two steps and does not
        // wrap.
        EXPECT_EQ(static_cast<uint8_t>(saved[i]), std::min(255, before + 2)) << i;
    }
    // What follows the table, the image data included, must come through the save unchanged.
    EXPECT_EQ(saved.substr(13 + 48), original.substr(13 + 48));
}

// The picture's bytes after one + and a saved palette.
std::string brightened_once(std::string gif) {
    // Works on its own copy, so the caller's original stays as it was. The cap matches the
    // viewer's: 255 stays 255.
    for (size_t i = 13; i < 13 + 48; ++i) gif[i] = static_cast<char>(std::min(255, static_cast<uint8_t>(gif[i]) + 1));
    return gif;
}

// The rows of the box a failed palette save shows.
std::string notice_rows() {
    std::string rows;
    // A line break after each row keeps a search from matching text that runs from one row into
    // the next.
    for (int y = 10; y <= 14; ++y) rows += testing_support::row_text(y) + "\n";
    return rows;
}

class PaletteSave : public ViewerProgram {
protected:
    // A stored mode keeps the card question away; it would otherwise take the first scripted key.
    PaletteSave() { dir.file("LUMAREX.CFG", "95"); }

    // Shows PIC.GIF, brightens it once and answers Y to the save question;
    // `meanwhile` runs before the answer. The notice box's rows when the viewer
    // then waits for a key (a save that did not happen), else empty.
    std::string brighten_and_save(const std::function<void()>& meanwhile = [] {}) {
        // Each call has a machine of its own, so the key script starts fresh.
        testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
        std::string notice;
        // The empty check holds the keys back until the viewer waits, because a key pressed during
        // drawing would end the showing. The change then falls between the end of the adjusting
        // and the answer.
        machine.input().check([] {}).keys("+x").check(meanwhile).keys("y");
        // Reached only if the viewer waits once more after the answer. After a successful save
        // these two steps stay unused and notice stays empty; otherwise the rows are copied before
        // the blank closes the box.
        machine.input().check([&] { notice = notice_rows(); }).key(' ');
        run_viewer({"PIC.GIF"});
        return notice;
    }
};

TEST_F(PaletteSave, AHardLinkedPictureKeepsItsLink) {
    const std::string original = gif_bytes(64, 64);
    const fs::path picture = dir.file("PIC.GIF", original);
    const fs::path link = dir.path() / "LINK.GIF";
    fs::create_hard_link(picture, link);
    struct stat before {};
    ASSERT_EQ(::stat(picture.c_str(), &before), 0);

    EXPECT_EQ(brighten_and_save(), "");
    struct stat after {};
    ASSERT_EQ(::stat(picture.c_str(), &after), 0);
    // The same inode shows that the save wrote into the existing file. Writing a new file and
    // renaming it over the old one would give another inode and leave LINK.GIF with the old
    // colours.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(testing_support::file_contents(picture), brightened_once(original));
    EXPECT_EQ(testing_support::file_contents(link), brightened_once(original));
}

TEST_F(PaletteSave, WorksInADirectoryTheUserMayNotWrite) {
    const std::string original = gif_bytes(64, 64);
    const fs::path picture = dir.file("PIC.GIF", original);
    // The file is open to writing for everyone while its directory takes no new entries, so only a
    // save in place can succeed.
    fs::permissions(picture, fs::perms(0666));
    fs::permissions(dir.path(), fs::perms(0555));
    // Root may write despite the mode bits, so the case needs an unprivileged process. The result
    // is empty, as an optional, if that process did not end normally.
    const std::optional<std::string> notice = testing_support::run_unprivileged([&] {
        // The directory must really refuse a new file, or the case proves nothing.
        const bool refused = ::open((dir.path() / "PROBE").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600) < 0;
        // A directory that took the probe file makes the text non-empty, and the comparison with
        // "" below then fails.
        return (refused ? "" : "the directory took a new file\n") + brighten_and_save();
    });
    // Put back before the assertion, which may leave the test: files can be removed only from a
    // directory that may be written.
    fs::permissions(dir.path(), fs::perms(0755));
    ASSERT_TRUE(notice) << "the unprivileged run did not end normally";
    EXPECT_EQ(*notice, "");
    EXPECT_EQ(testing_support::file_contents(picture), brightened_once(original));
    // Neither the probe nor a temporary file of the save may be left behind.
    EXPECT_EQ(testing_support::file_names_in(dir.path()), (std::vector<std::string>{"LUMAREX.CFG", "PIC.GIF", "lumarex"}));
}

TEST_F(PaletteSave, AReadOnlyPictureIsLeftAloneWithANotice) {
    const std::string original = gif_bytes(64, 64);
    const fs::path picture = dir.file("PIC.GIF", original);
    fs::permissions(picture, fs::perms(0444));
    // Run without privileges, as root could write the file in spite of mode 0444.
    const std::optional<std::string> notice = testing_support::run_unprivileged([&] { return brighten_and_save(); });
    ASSERT_TRUE(notice) << "the unprivileged run did not end normally";
    EXPECT_NE(notice->find("The new palette was not saved."), std::string::npos) << *notice;
    EXPECT_NE(notice->find("The picture cannot be written: Permission denied"), std::string::npos) << *notice;
    EXPECT_EQ(testing_support::file_contents(picture), original);
}

// A failure at any write or flush of the save (of the copy of the old table, of
// its record, of the table itself): the picture holds the old table or the new,
// whole, and a save that did not happen says so.
TEST_F(PaletteSave, AFailedWriteIsReportedAndTheOldTableKept) {
    const std::string original = gif_bytes(64, 64);
    for (pc::dos::FileFault kind : {pc::dos::FileFault::write, pc::dos::FileFault::flush}) {
        int failures = 0;
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(n));
            const fs::path picture = dir.file("PIC.GIF", original);
            const std::string notice = brighten_and_save([&] { pc::dos::inject_file_fault(kind, n, ENOSPC); });
            pc::dos::clear_file_faults();
            const std::string now = testing_support::file_contents(picture);
            if (notice.empty()) {
                EXPECT_EQ(now, brightened_once(original));
                continue;
            }
            ++failures;
            EXPECT_NE(notice.find("Writing into the picture failed: No space left on device"), std::string::npos)
                << notice;
            EXPECT_EQ(now, original);
        }
        EXPECT_GT(failures, 0);
    }
    EXPECT_EQ(testing_support::file_names_in(dir.path()), (std::vector<std::string>{"LUMAREX.CFG", "PIC.GIF", "lumarex"}));
}

// One way in which the picture can change between showing and saving. The returned text is what
// the file must still hold after the viewer declined to save.
struct Change {
    const char* what;
    // Changes the shown picture on the disk; returns what the file then holds.
    std::function<std::string(const fs::path& picture, const std::string& original)> change;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

// Takes only the parameter interface, because PaletteSave already derives from testing::Test and
// TestWithParam would bring in a second one.
class PaletteSaveAfterAChange : public PaletteSave, public testing::WithParamInterface<Change> {};

TEST_P(PaletteSaveAfterAChange, LeavesTheFileAloneWithANotice) {
    const std::string original = gif_bytes(64, 64);
    const fs::path picture = dir.file("PIC.GIF", original);
    std::string changed;
    // The change runs inside the viewer's wait for the save answer; its result is kept for the
    // comparison below.
    const std::string notice = brighten_and_save([&] { changed = GetParam().change(picture, original); });
    EXPECT_NE(notice.find("The picture was changed on the disk since it was shown."), std::string::npos) << notice;
    EXPECT_EQ(testing_support::file_contents(picture), changed);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PaletteSaveAfterAChange,
    testing::Values(
        Change{"shortened",
               [](const fs::path& picture, const std::string& original) {
                   // 40 bytes cut the file inside its colour table, after 27 of the 48 bytes.
                   const std::string shortened = original.substr(0, 40);
                   std::ofstream(picture, std::ios::binary | std::ios::trunc) << shortened;
                   return shortened;
               }},
        // Same size and time: only the bytes tell.
        Change{"colour_rewritten_time_put_back",
               [](const fs::path& picture, const std::string& original) {
                   const fs::file_time_type when = fs::last_write_time(picture);
                   std::string other = original;
                   // Byte 20 is the eighth of the table, the green part of the third colour. An
                   // XOR with a non-zero value is sure to change it.
                   other[20] = static_cast<char>(other[20] ^ 0x55);
                   // Opening for reading and writing does not truncate, so the same file is
                   // overwritten at the same length. The temporary stream closes at the end of the
                   // statement; a later flush would undo the time set next.
                   std::fstream(picture, std::ios::binary | std::ios::in | std::ios::out) << other;
                   fs::last_write_time(picture, when);
                   return other;
               }},
        // The same bytes, but another file now stands under the name.
        Change{"replaced_by_a_copy",
               [](const fs::path& picture, const std::string& original) {
                   const fs::path copy = picture.parent_path() / "COPY.TMP";
                   // The stream is closed here too, so the copy is complete before it takes the
                   // picture's name.
                   std::ofstream(copy, std::ios::binary) << original;
                   // The name now leads to a different inode with equal bytes, so a comparison of
                   // contents alone would not notice.
                   fs::rename(copy, picture);
                   return original;
               }}));

TEST_F(ViewerProgram, NegativeDelayWaitsForAKeyInsteadOfHours) {
    dir.file("LUMAREX.CFG", "95");
    dir.file("PIC.GIF", gif_bytes(64, 64));
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    // The key is held back until the viewer waits, and must then be the thing that ends the
    // showing.
    machine.input().check([] {}).keys("x");
    EXPECT_EQ(run_viewer({"PIC.GIF", "-5"}), 0);
    EXPECT_TRUE(machine.input().done());
    // The clock would have passed this minute if the delay had been taken as a huge count and
    // waited out.
    EXPECT_LT(pc::now_ms(), 60'000u);
    EXPECT_EQ(pc::current_video_mode(), 3);
}

TEST_F(ViewerProgram, ControlCharactersOfANameAreShownNotObeyed) {
    dir.file("LUMAREX.CFG", "95");
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    // Taken before the run, because the check is that the count does not move.
    const int beeps = pc::beep_count();
    EXPECT_EQ(run_viewer({"A\x1b]0;owned\x07\r\nB.GIF"}), 0);
    // Each control character appears as a caret and the character 64 places higher: 0x1B becomes
    // ^[ and 7 becomes ^G.
    EXPECT_TRUE(screen_shows("Error opening A^[]0;owned^G^M^JB.GIF"));
    EXPECT_EQ(pc::beep_count(), beeps);
}

TEST_F(ViewerProgram, KeyWhileDrawingEndsTheShowingWithoutAdjusting) {
    dir.file("LUMAREX.CFG", "95");
    dir.file("PIC.GIF", gif_bytes(64, 64));
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    // Taken while the picture is drawn; a wait for the brightness keys or the
    // save question would find the script empty and end the test with an error.
    machine.input().keys("+");
    EXPECT_EQ(run_viewer({"PIC.GIF"}), 0);
    EXPECT_EQ(pc::current_video_mode(), 3);
    // The + was consumed by the drawing and not left in the queue.
    EXPECT_TRUE(machine.input().done());
}

TEST_F(ViewerProgram, EmptyNameAtThePromptShowsTheUsage) {
    dir.file("LUMAREX.CFG", "95");
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    // Runs at the viewer's first wait, when the prompt is on the screen and no name has been
    // typed.
    machine.input().check([] { EXPECT_TRUE(screen_shows("Enter GIF to display or press <ENTER> for help ")); });
    machine.input().key(key::enter);
    EXPECT_EQ(run_viewer({}), 0);
    EXPECT_TRUE(screen_shows("You must type in the name of the GIF and the delay time"));
    EXPECT_TRUE(screen_shows("For Example: LUMAREX TEST.GIF 10"));
}

TEST_F(ViewerProgram, PromptedNameAndDelay) {
    dir.file("LUMAREX.CFG", "95");
    dir.file("PIC.GIF", gif_bytes(400, 300));
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    // A delay: the picture is shown without waiting for keys.
    machine.input().keys("PIC.GIF").key(key::enter);
    machine.input().check([] { EXPECT_TRUE(screen_shows("Enter amount of time to pause: ")); });
    // The delay must be found between a leading blank and a trailing word. If it were lost, the
    // viewer would wait for a key that the script does not have.
    machine.input().keys(" 2 later").key(key::enter);
    EXPECT_EQ(run_viewer({}), 0);
    EXPECT_TRUE(machine.input().done());
    EXPECT_EQ(pc::current_video_mode(), 3);
}

}  // namespace

namespace {

// The logo as the shell shows it ("5", "/fade", "/skip"), a key coming at one of
// its waits: each fade takes 9 passes of 100 ms (the largest component is 8),
// the delay one wait of 5 s, all on the virtual clock.
constexpr int fade_passes = 9;
constexpr uint64_t pass_ms = 100;
constexpr uint64_t delay_ms = 5000;

std::string dim_gif() {
    gif_test::GifFile file;
    file.screen_width = 8;
    file.screen_height = 8;
    file.global_table = {8, 0, 0, 0, 8, 0};
    file.images.push_back(gif_test::make_image(8, 8, gif_test::flat_pixels(8, 8, 2, 1), 2));
    const std::vector<uint8_t> bytes = gif_test::build_gif(file);
    return {bytes.begin(), bytes.end()};
}

struct LogoKeyCase {
    const char* name;
    std::vector<std::string> args;
    int key_in_wait;       // the key arrives during this wait (1 the first; 0 before any)
    uint64_t clock_at_end;  // where the virtual clock stands when the viewer ends
    bool key_left;          // the key still waits for whoever reads next
};

void PrintTo(const LogoKeyCase& c, std::ostream* os) { *os << c.name; }

class LogoKey : public testing::TestWithParam<LogoKeyCase> {
protected:
    testing_support::TempDir dir;
};

TEST_P(LogoKey, EndsTheShowingAtOnceWithSkip) {
    const LogoKeyCase& c = GetParam();
    dir.file("LUMAREX.CFG", "19");
    dir.file("LOGO.IMG", dim_gif());
    testing_support::HeadlessPc machine("adapter=vga", dir.path(), dir.file("lumarex"));
    machine.input().pause(c.key_in_wait).key(key::down);
    const uint64_t start = pc::now_ms();
    EXPECT_EQ(run_viewer(c.args), 0);
    EXPECT_TRUE(machine.input().done());
    EXPECT_EQ(pc::now_ms() - start, c.clock_at_end);
    EXPECT_EQ(pc::current_video_mode(), 3);
    EXPECT_EQ(pc::key_available(), c.key_left);
}

const std::vector<std::string> logo_args = {"LOGO.IMG", "5", "/fade", "/skip"};

INSTANTIATE_TEST_SUITE_P(
    Phases, LogoKey,
    testing::Values(
        // Typed before the first fade's pass, or during it: nothing more is waited.
        LogoKeyCase{"BeforeTheFadeIn", logo_args, 0, 0, false},
        LogoKeyCase{"DuringTheFadeIn", logo_args, 3, 2 * pass_ms, false},
        LogoKeyCase{"DuringTheDelay", logo_args, fade_passes + 1, fade_passes * pass_ms, false},
        LogoKeyCase{"DuringTheFadeOut", logo_args, fade_passes + 1 + 3, fade_passes * pass_ms + delay_ms + 2 * pass_ms,
                    false},
        // Without the switch the delay is waited out whole and its key left over,
        // as a slide show wants it; a key during the fade-in ends the showing
        // after the picture, with its fade-out.
        LogoKeyCase{"DelayWithoutSkip", {"LOGO.IMG", "5", "/fade"}, fade_passes + 1,
                    2 * fade_passes * pass_ms + delay_ms, true},
        LogoKeyCase{"FadeInWithoutSkip", {"LOGO.IMG", "5", "/fade"}, 3, 2 * fade_passes * pass_ms, false}),
    [](const testing::TestParamInfo<LogoKeyCase>& p) { return std::string(p.param.name); });

}  // namespace
