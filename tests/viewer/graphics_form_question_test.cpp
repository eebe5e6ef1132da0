// The built viewer on a (pseudo) terminal that the test plays: asked for its
// picture form at start, a terminal answering DA1 with sixel gets the logo as
// sixel although TERM says a plain xterm; one that never answers still gets the
// viewer started within the wait's limit, in the environment's form.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/headless_pc.h"
#include "tests/support/pty_session.h"

namespace {

namespace fs = std::filesystem;

class ViewerGraphicsForm : public testing_support::PtySession {
protected:
    testing_support::TempDir dir;

    void start_viewer() {
        // A program directory of its own: the viewer keeps its adapter answer there.
        program = dir.path() / "lumarex";
        fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "lumarex", program);
        logo = (fs::path(PICTRA_PROGRAM_DIR) / "LOGO.IMG").string();
        struct winsize ws {};
        ws.ws_col = 80;
        ws.ws_row = 25;
        ws.ws_xpixel = 800;
        ws.ws_ypixel = 600;
        start(ws, [this] {
            setenv("PICTRA_MACHINE", "adapter=vga,clock=virtual", 1);  // graphics: automatic
            setenv("TERM", "xterm-256color", 1);
            unsetenv("TERM_PROGRAM");
            unsetenv("KITTY_WINDOW_ID");
            execl(program.c_str(), program.c_str(), logo.c_str(), "1", static_cast<char*>(nullptr));
            return 127;
        });
    }
    void expect_clean_end() {
        ASSERT_TRUE(read_until("\x1b[?1049l", std::chrono::seconds(15)));
        int status = 0;
        ASSERT_TRUE(reap_within(std::chrono::seconds(5), status));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        expect_modes_restored();
    }

    fs::path program;
    std::string logo;
};

TEST_F(ViewerGraphicsForm, ATerminalAnsweringSixelGetsSixel) {
    start_viewer();
    ASSERT_TRUE(read_until("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c"));
    type("\x1b[?62;4c");
    ASSERT_TRUE(read_until("correct?"));  // the first start asks about the adapter
    type("y");
    ASSERT_TRUE(read_until("\x1bP"));  // a sixel image: DCS ... q
    size_t begun = consumed;
    ASSERT_TRUE(read_until("q"));
    EXPECT_EQ(output.substr(begun, consumed - begun - 1).find_first_not_of("0123456789;"), std::string::npos);
    expect_clean_end();
}

TEST_F(ViewerGraphicsForm, ATerminalThatNeverAnswersDoesNotHoldTheStart) {
    start_viewer();
    ASSERT_TRUE(read_until("\x1b[c"));
    auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(read_until("correct?", std::chrono::seconds(3)));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    type("y");
    ASSERT_TRUE(read_until("▄"));  // the environment's form: half blocks
    EXPECT_EQ(output.find("\x1bP", consumed), std::string::npos);
    expect_clean_end();
}

}  // namespace
