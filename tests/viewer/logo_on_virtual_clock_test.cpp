// The built viewer on a (pseudo) terminal with the virtual clock, shown the logo
// as the shell starts it: a fade in, five seconds, a fade out. On real time that
// is about half a minute; on the virtual clock the run ends well within that,
// with the picture drawn on the way.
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

class LogoOnVirtualClock : public testing_support::PtySession {
protected:
    testing_support::TempDir dir;
};

TEST_F(LogoOnVirtualClock, FadesWaitsAndEndsWithoutRealTimePassing) {
    // A program directory of its own: the viewer keeps its adapter answer there.
    const fs::path program = dir.path() / "lumarex";
    fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "lumarex", program);
    const std::string logo = (fs::path(PICTRA_PROGRAM_DIR) / "LOGO.IMG").string();
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    start(ws, [&] {
        setenv("PICTRA_MACHINE", "adapter=vga,graphics=blocks,clock=virtual", 1);
        execl(program.c_str(), program.c_str(), logo.c_str(), "5", "/fade", static_cast<char*>(nullptr));
        return 127;
    });
    ASSERT_TRUE(read_until("correct?"));  // the first start asks about the adapter
    type("y");
    ASSERT_TRUE(read_until("▄"));  // the picture, as half blocks
    // The terminal given back at the end: drawing every step of both fades takes
    // a few seconds in a sanitizer build, far short of the half minute of real time.
    ASSERT_TRUE(read_until("\x1b[?1049l", std::chrono::seconds(15)));
    int status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(5), status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_modes_restored();
}

}  // namespace
