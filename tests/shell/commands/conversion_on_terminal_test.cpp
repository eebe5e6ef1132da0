// T through the built shell on a (pseudo) terminal: the converter, a child on
// the shell's screen, draws its progress inside the shell's conversion box,
// and the panel comes back with the new file.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/headless_pc.h"
#include "tests/support/pty_session.h"
#include "tests/viewer/gif_corpus.h"

namespace {

namespace fs = std::filesystem;

class ConversionOnATerminal : public testing_support::PtySession {
protected:
    testing_support::TempDir dir;
};

// The row and column of the last cursor addressing (CSI row ; column H) before at.
std::pair<int, int> cursor_before(const std::string& output, size_t at) {
    static const std::regex addressing("\x1b\\[([0-9]+);([0-9]+)H");
    std::pair<int, int> last{0, 0};
    const std::string before = output.substr(0, at);
    for (auto it = std::sregex_iterator(before.begin(), before.end(), addressing); it != std::sregex_iterator(); ++it)
        last = {std::stoi((*it)[1]), std::stoi((*it)[2])};
    return last;
}

TEST_F(ConversionOnATerminal, TheConvertersProgressStandsInTheConversionBox) {
    const fs::path bin = dir.dir("bin");
    for (const char* f : {"pictra", "packor", "PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"})
        fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, bin / f);
    gif_test::GifFile file = gif_test::single_image(320, 240, 256, 256, 8, 7);
    file.comments = {"carried"};
    const fs::path pics = dir.dir("pics");
    dir.file("pics/A.GIF", gif_test::build_gif(file));
    const std::string program = (bin / "pictra").string();
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    start(ws, [&] {
        if (chdir(pics.c_str()) != 0) return 126;
        setenv("PICTRA_MACHINE", "clock=virtual", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    ASSERT_TRUE(read_until("A.GIF"));
    type("\x1b[B");
    type("t");
    ASSERT_TRUE(read_until("Converting C:A.GIF to C:A.JPG", std::chrono::seconds(10)));
    const std::string progress_label = "Progress:";
    ASSERT_TRUE(read_until(progress_label, std::chrono::seconds(10)));
    const size_t progress = consumed - progress_label.size();
    ASSERT_TRUE(read_until("A.JPG", std::chrono::seconds(10)));  // the panel, rebuilt, lists it
    // Drawn by the converter on the shell's screen, centred in the box's rows.
    const auto [row, column] = cursor_before(output, progress);
    EXPECT_EQ(row, 12);
    EXPECT_GT(column, 16);
    EXPECT_LT(column, 62);
    type("\x1bOR");  // F3
    int status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(5), status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(pics / "A.JPG"));
    expect_modes_restored();
}

}  // namespace
