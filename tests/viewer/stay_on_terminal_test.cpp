// The built viewer on a (pseudo) terminal with /stay: the picture outlives the
// program. Once the terminal is given back (its alternate screen left), the
// picture is drawn once more on the normal screen at the cursor, as the prompt's
// neighbour above it; without /stay nothing follows the terminal's release. With
// the adapter's choice kept from an earlier run nothing waits for a key, and the
// terminal need not be taken at all: then the picture is all the viewer writes.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/headless_pc.h"
#include "tests/support/pty_session.h"
#include "tests/viewer/gif_corpus.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view leave_alternate_screen = "\x1b[?1049l";

struct StayCase {
    const char* name;
    std::vector<std::string> options;
    bool picture_stays;
    bool adapter_kept = false;  // LUMAREX.CFG holds the choice: no question at the start
};

void PrintTo(const StayCase& c, std::ostream* os) { *os << c.name; }

class StayOnTerminal : public testing_support::PtySession, public testing::WithParamInterface<StayCase> {
protected:
    testing_support::TempDir dir;

    // Runs the viewer on a picture red above and blue below; everything written
    // after the terminal was given back (all it wrote, where it never took it).
    std::string after_release(const StayCase& c) {
        const fs::path program = dir.path() / "lumarex";
        fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "lumarex", program);
        if (c.adapter_kept) dir.file("LUMAREX.CFG", "19");  // the VGA's mode 13h
        gif_test::GifFile file;
        file.screen_width = 64;
        file.screen_height = 32;
        file.global_table = {255, 0, 0, 0, 0, 255};
        std::vector<uint8_t> pixels(64 * 32, 0);
        std::fill(pixels.begin() + 64 * 16, pixels.end(), 1);
        file.images.push_back(gif_test::make_image(64, 32, std::move(pixels), 2));
        const fs::path picture = dir.file("PICTURE.GIF", gif_test::build_gif(file));

        struct winsize ws {};
        ws.ws_col = 80;
        ws.ws_row = 25;
        start(ws, [&] {
            setenv("PICTRA_MACHINE", "adapter=vga,graphics=blocks,clock=virtual", 1);
            std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(picture.c_str())};
            for (const std::string& o : c.options) argv.push_back(const_cast<char*>(o.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            return 127;
        });
        if (!c.adapter_kept) {
            if (!read_until("correct?")) return "(no adapter question)";  // the first start asks about the adapter
            type("y");
            // Read while the viewer draws, so that a fade's many frames never fill the pty.
            if (!read_until(std::string(leave_alternate_screen), std::chrono::seconds(15)))
                return "(the terminal was not given back)";
        }
        int status = 0;
        if (!reap_within(std::chrono::seconds(10), status)) return "(the viewer did not end)";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        expect_modes_restored();
        read_to_end();
        const size_t released = output.rfind(leave_alternate_screen);
        if (released == std::string::npos && c.adapter_kept) return output;
        if (released == std::string::npos) return "(the terminal was not given back)";
        return output.substr(released + leave_alternate_screen.size());
    }
};

size_t count_of(std::string_view text, std::string_view part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST_P(StayOnTerminal, ThePictureFollowsTheReleaseOnlyWithStay) {
    const StayCase& c = GetParam();
    std::string rest = after_release(c);
    if (!c.adapter_kept) {
        // The adapter question stands on the user's screen, its line still open:
        // it is ended first (CR LF, through the terminal's own output processing).
        const std::string line_end = "\r\r\n";
        ASSERT_EQ(rest.substr(0, line_end.size()), line_end) << rest;
        rest.erase(0, line_end.size());
    }
    if (!c.picture_stays) {
        EXPECT_EQ(rest, "");
        return;
    }
    // Half blocks in both colours of the picture, in true colour.
    EXPECT_TRUE(rest.find("▀") != std::string::npos || rest.find("▄") != std::string::npos) << rest;
    EXPECT_NE(rest.find("2;255;0;0m"), std::string::npos) << rest;
    EXPECT_NE(rest.find("2;0;0;255m"), std::string::npos) << rest;
    // At the cursor, line after line: no cursor addressing, no clearing of the
    // user's screen, and the prompt starts on a line of its own below it.
    EXPECT_EQ(rest.find("H"), std::string::npos) << rest;
    EXPECT_EQ(rest.find("\x1b[2J"), std::string::npos) << rest;
    ASSERT_GE(rest.size(), 2u);
    EXPECT_EQ(rest.substr(rest.size() - 2), "\r\n");
    // A picture of many rows, all of them kept on an 80x25 screen with the prompt.
    const size_t lines = count_of(rest, "\r\n");
    EXPECT_GT(lines, 8u) << rest;
    EXPECT_LT(lines, 25u) << rest;
}

INSTANTIATE_TEST_SUITE_P(Runs, StayOnTerminal,
                         testing::Values(StayCase{"Stay", {"/stay"}, true},
                                         StayCase{"StayWithTheAdapterKept", {"/stay"}, true, true},
                                         StayCase{"DelayAndFadeWithoutStay", {"1", "/fade"}, false},
                                         StayCase{"DelayWithoutStay", {"1"}, false}),
                         [](const testing::TestParamInfo<StayCase>& p) { return std::string(p.param.name); });

}  // namespace
