// What the built viewer writes at the console (its complaints, its usage text)
// outlives the emulated screen: run from a script, with no terminal, it reaches
// the error stream in order with plain line ends; on a terminal it stays on the
// user's own screen after the viewer ended.
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/headless_pc.h"
#include "tests/support/pty_session.h"
#include "tests/support/subprocess.h"
#include "tests/viewer/gif_corpus.h"

namespace {

namespace fs = std::filesystem;

struct TextCase {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the case's picture
    std::vector<uint8_t> picture;
    std::string expected_end;  // of the error stream; "@" stands for the picture's path
};

std::string with_path(std::string text, const std::string& path) {
    if (const size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, path);
    return text;
}

std::vector<uint8_t> gif_without_colours() {
    gif_test::GifFile file;
    file.screen_width = 8;
    file.screen_height = 8;
    file.images.push_back(gif_test::make_image(8, 8, std::vector<uint8_t>(64, 0), 2));
    return gif_test::build_gif(file);
}

class ViewerTextsWithoutTerminal : public testing::TestWithParam<TextCase> {};

TEST_P(ViewerTextsWithoutTerminal, ReachTheErrorStream) {
    const TextCase& c = GetParam();
    testing_support::TempDir dir;
    // A program directory of its own: the viewer keeps its adapter answer there.
    const fs::path program = dir.path() / "lumarex";
    fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "lumarex", program);
    const std::string picture = (dir.path() / "PICTURE.GIF").string();
    if (!c.picture.empty()) dir.file("PICTURE.GIF", c.picture);
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) arguments.push_back(with_path(a, picture));

    const testing_support::ProcessResult result =
        testing_support::run_without_terminal(program, arguments, "adapter=vga,clock=virtual");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    const std::string expected = with_path(c.expected_end, picture);
    ASSERT_GE(result.err.size(), expected.size()) << result.err;
    EXPECT_EQ(result.err.substr(result.err.size() - expected.size()), expected) << result.err;
    // Line ends as a file holds them, and the glyphs of the PC's screen never
    // as its control bytes.
    EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
}

const std::vector<uint8_t> not_a_gif = {'J', 'U', 'S', 'T', ' ', 't', 'e', 'x', 't', '\n'};

INSTANTIATE_TEST_SUITE_P(
    Texts, ViewerTextsWithoutTerminal,
    testing::Values(
        // The complaint's own line, ended although the text did not end it.
        TextCase{"ErrorOpening", {"@"}, {}, "\nError opening @\n"},
        TextCase{"NotAGif", {"@"}, not_a_gif, "The file does not seem to be in GIF format.\n\n"},
        TextCase{"NoColours", {"@"}, gif_without_colours(), "No color information found for the picture.\n\n"},
        // Asked for a picture, nobody answers: the help, whole and in order.
        TextCase{"Usage",
                 {},
                 {},
                 "Enter GIF to display or press <ENTER> for help You must type in the name of the GIF and the "
                 "delay time\n\nFor Example: LUMAREX TEST.GIF 10\n\nThis will display the image TEST.GIF for 10 "
                 "seconds\n"}),
    [](const testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// The viewer on a (pseudo) terminal, asked to show a picture that is not there.
class ViewerOnATerminal : public testing_support::PtySession {
protected:
    testing_support::TempDir dir;
    std::string missing = (dir.path() / "NOFILE.GIF").string();

    void start_viewer(unsigned short columns, unsigned short rows) {
        // A program directory of its own: the viewer asks about the adapter at its first start.
        const fs::path program = dir.path() / "lumarex";
        fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "lumarex", program);
        struct winsize ws {};
        ws.ws_col = columns;
        ws.ws_row = rows;
        start(ws, [&] {
            setenv("PICTRA_MACHINE", "adapter=vga,graphics=blocks,clock=virtual", 1);
            execl(program.c_str(), program.c_str(), missing.c_str(), static_cast<char*>(nullptr));
            return 127;
        });
    }
    void expect_error_opening_after_the_end() {
        int wait_status = 0;
        ASSERT_TRUE(reap_within(std::chrono::seconds(5), wait_status));
        EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
        // On a line of its own: the prompt that follows the viewer starts below it.
        expect_left_on_the_screen("\nError opening " + missing + "\n");
        expect_modes_restored();
    }
};

// The viewer's complaint, written after the adapter question took the screen,
// is on the user's screen after the viewer ended.
TEST_F(ViewerOnATerminal, ErrorOpeningStaysAfterTheEnd) {
    start_viewer(80, 25);
    ASSERT_TRUE(read_until("correct?"));
    type("y");
    expect_error_opening_after_the_end();
}

// The viewer starts on a terminal smaller than its screen: its question is
// written where the user is, the screen it waits on shows the notice, a key
// typed at the notice is not taken for the answer, and once the terminal is
// large enough the run goes on to its own end and status.
TEST_F(ViewerOnATerminal, OnASmallOneWaitsUnseenKeysOutAndKeepsItsStatus) {
    start_viewer(60, 20);
    ASSERT_TRUE(read_until("correct?"));
    ASSERT_TRUE(read_until("lumarex: the terminal is 60x20; it needs at least 80x24"));
    type("n");  // a no would ask for the adapter
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const struct winsize full {25, 80, 0, 0};
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &full), 0);
    ASSERT_TRUE(read_until("correct?"));
    type("y");
    expect_error_opening_after_the_end();
    EXPECT_EQ(output.find("selection"), std::string::npos) << "the unseen key was taken";
}

}  // namespace
