// The viewer as a program: settings file, failures, the palette save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/video_bios.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/program_run.h"
#include "tests/viewer/gif_corpus.h"
#include "viewer/viewer_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::screen_shows;

// Calls the viewer's main function inside the test process, on an emulated machine whose keys are
// scripted, and judges it by screen text, video mode and the files it leaves. A test first writes
// the settings and the picture into a temporary directory, then creates the machine, queues the
// keys and runs the viewer. The script must match the viewer's questions, since a wait with no key
// left ends the run with an error. The exit status is 0 even when a picture cannot be shown, so
// failures are looked for on the screen.
int run_viewer(std::vector<std::string> args) {
    return testing_support::call_main(lumarex_main, "LUMAREX", std::move(args));
}

// The 16 colours take 48 bytes, right after the 13 bytes of signature and screen descriptor. The
// palette tests rely on that position.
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
    // Must stay the first member: the two paths below are made from it.
    testing_support::TempDir dir;
    fs::path program = dir.file("lumarex");
    // Only a path. Tests that want no question about the card write the file themselves before the
    // run.
    fs::path settings = dir.path() / "LUMAREX.CFG";
};

TEST_F(ViewerProgram, PictureThatCannotBeOpened) {
    dir.file("LUMAREX.CFG", "95");
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    EXPECT_EQ(run_viewer({"NONE.GIF"}), 0);
    EXPECT_TRUE(screen_shows("Error opening NONE.GIF"));
}

TEST_F(ViewerProgram, DecoderFailuresAreShownInTextMode) {
    dir.file("LUMAREX.CFG", "95");
    dir.file("TEXT.GIF", "this is not a picture at all");
    std::string no_table = gif_bytes(8, 8);
    // Byte 10 follows the six signature bytes and the four of the screen size; its top bit
    // announces the global table.
    no_table[10] = static_cast<char>(no_table[10] & 0x7F);  // claims no global colour table
    dir.file("NOTABLE.GIF", no_table);
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    EXPECT_EQ(run_viewer({"TEXT.GIF"}), 0);
    EXPECT_EQ(pc::current_video_mode(), 3);
    EXPECT_TRUE(screen_shows("The file does not seem to be in GIF format."));
    EXPECT_EQ(run_viewer({"NOTABLE.GIF"}), 0);
    EXPECT_TRUE(screen_shows("No color information found for the picture."));
}

TEST_F(ViewerProgram, SettingsAreWrittenOnceAndReadBack) {
    dir.file("PIC.GIF", gif_bytes(700, 500));
    testing_support::HeadlessPc machine("adapter=vesa640", dir.path(), program);
    // Answers the one question the viewer asks while no settings file exists.
    machine.input().keys("y");
    EXPECT_EQ(run_viewer({"PIC.GIF", "1"}), 0);
    // The mode is stored in decimal: 257 is 0x101, the mode checked after the second run.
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
    // The stored 257 is not used as it stands: the 800x600 picture gets mode 0x103, and the file
    // must keep its old value.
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
    // Fatal, because the loop indexes both strings.
    ASSERT_EQ(saved.size(), original.size());
    for (size_t i = 13; i < 13 + 48; ++i) {
        const auto before = static_cast<uint8_t>(original[i]);
        // Each + adds one to a colour byte, and the sum stops at 255: 254 becomes 255 and does not
        // wrap to 0.
        EXPECT_EQ(static_cast<uint8_t>(saved[i]), std::min(255, before + 2)) << i;
    }
    EXPECT_EQ(saved.substr(13 + 48), original.substr(13 + 48));
}

TEST_F(ViewerProgram, PaletteIsNotSavedIntoAFileThatChanged) {
    dir.file("LUMAREX.CFG", "95");
    const fs::path picture = dir.file("PIC.GIF", gif_bytes(64, 64));
    // 40 bytes end inside the colour table, which runs from 13 to 61, so a save at the old place
    // would go past the file's end.
    const std::string shortened = testing_support::file_contents(picture).substr(0, 40);
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    // The file is cut after the brightening and before the answer, when the viewer has already
    // read the picture.
    machine.input().check([] {}).keys("+x").check([&] { dir.file("PIC.GIF", shortened); }).keys("y");
    EXPECT_EQ(run_viewer({"PIC.GIF"}), 0);
    EXPECT_EQ(testing_support::file_contents(picture), shortened);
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
    // The + was taken, so it ended the showing and did not stay queued.
    EXPECT_TRUE(machine.input().done());
}

TEST_F(ViewerProgram, EmptyNameAtThePromptShowsTheUsage) {
    dir.file("LUMAREX.CFG", "95");
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    // The check runs when the viewer waits for input, so it sees the prompt before Enter is given.
    machine.input().check([] { EXPECT_TRUE(screen_shows("Enter GIF to display or press <ENTER> for help ")); });
    machine.input().key('\r');
    EXPECT_EQ(run_viewer({}), 0);
    EXPECT_TRUE(screen_shows("You must type in the name of the GIF and the delay time"));
    EXPECT_TRUE(screen_shows("For Example: LUMAREX TEST.GIF 10"));
}

TEST_F(ViewerProgram, PromptedNameAndDelay) {
    dir.file("LUMAREX.CFG", "95");
    dir.file("PIC.GIF", gif_bytes(400, 300));
    testing_support::HeadlessPc machine("adapter=paradise", dir.path(), program);
    // A delay: the picture is shown without waiting for keys.
    machine.input().keys("PIC.GIF\r");
    machine.input().check([] { EXPECT_TRUE(screen_shows("Enter amount of time to pause: ")); });
    // The blank before the number and the word after it must not spoil the delay.
    machine.input().keys(" 2 later\r");
    EXPECT_EQ(run_viewer({}), 0);
    EXPECT_TRUE(machine.input().done());
    EXPECT_EQ(pc::current_video_mode(), 3);
}

}  // namespace
