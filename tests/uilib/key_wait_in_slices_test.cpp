// A wait for a key cut into slices (for a program acting on signals at safe
// points), on a (pseudo) terminal: it blocks for the user on either clock instead
// of spinning, and ends on the key typed.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/machine.h"
#include "tests/support/pty_session.h"
#include "uilib/textui.h"

namespace {

class KeyWaitInSlices : public testing_support::PtySession, public testing::WithParamInterface<const char*> {};

// Ends with the number of safe points passed, or 1 when the key was not 'k'.
int count_slices(const char* clock) {
    if (pc::boot(testing_support::terminal_options(std::string("clock=") + clock)) != 0) return 99;
    pc::write_text("Ready");
    pc::present();
    int passes = 0;
    const int key = read_key_or_click({.safe_point = [&] { ++passes; }, .signal_pending = [] { return false; }});
    pc::shutdown();
    return key == 'k' ? std::min(passes, 250) : 1;
}

TEST_P(KeyWaitInSlices, BlocksForTheUserAndEndsOnTheKey) {
    const char* clock = GetParam();
    start(winsize{25, 80, 0, 0}, [clock] { return count_slices(clock); });
    ASSERT_TRUE(read_until("Ready"));
    // Half a second is five slices of 100 ms; a wait that spun would pass hundreds.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    type("k");
    int status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(5), status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_GE(WEXITSTATUS(status), 2);
    EXPECT_LT(WEXITSTATUS(status), 50);
}

INSTANTIATE_TEST_SUITE_P(Clocks, KeyWaitInSlices, testing::Values("real", "virtual"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
