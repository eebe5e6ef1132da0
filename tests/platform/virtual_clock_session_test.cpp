// The virtual clock on a real (pseudo) terminal: its waits take no real time,
// yet what the user typed still reaches a wait that a key ends.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/bios/keyboard.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "tests/support/pty_session.h"

namespace {

using testing_support::terminal_options;

// Ten minutes of virtual time: on real time it would outlast any test's limit.
constexpr unsigned long_wait_ms = 600000;

class VirtualClockSession : public testing_support::PtySession {
protected:
    void start(const std::function<int()>& program) {
        struct winsize ws {};
        ws.ws_col = 80;
        ws.ws_row = 25;
        PtySession::start(ws, program);
    }
};

int long_waits() {
    if (pc::boot(terminal_options("clock=virtual")) != 0) return 99;
    pc::write_text("Ready");
    pc::present();
    const uint64_t start = pc::now_ms();
    pc::sleep_ms(long_wait_ms);
    pc::wait_until(pc::now_ms() + long_wait_ms, [] { return pc::key_available(); });
    pc::write_text(" waited " + std::to_string((pc::now_ms() - start) / 1000) + " s");
    pc::present();
    pc::shutdown();
    return 0;
}

TEST_F(VirtualClockSession, TimedWaitsAdvanceTheClockWithoutTakingRealTime) {
    start(long_waits);
    ASSERT_TRUE(read_until("Ready"));
    // read_until gives up after a few seconds, far short of the twenty minutes waited
    // (the spaces between words may be drawn as cursor moves).
    ASSERT_TRUE(read_until("waited"));
    ASSERT_TRUE(read_until("1200"));
    int status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(5), status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_modes_restored();
}

// The key as the exit status: a character as itself, an extended key as 128 + scan
// code; 1 when the wait did not end on it (the clock jumped or no key came).
int key_ends_wait() {
    if (pc::boot(terminal_options("clock=virtual")) != 0) return 99;
    pc::write_text("Ready");
    pc::present();
    // The wait begins only once the user has typed, as a wait that takes no real
    // time can only see what is already there.
    struct pollfd typed {STDIN_FILENO, POLLIN, 0};
    if (poll(&typed, 1, 5000) != 1) return 98;
    const uint64_t start = pc::now_ms();
    pc::wait_until(start + long_wait_ms, [] { return pc::key_available(); });
    const bool ended_by_key = pc::key_available() && pc::now_ms() == start;
    int key = pc::key_available() ? pc::read_key() : -1;
    if (key == 0) key = 128 + (pc::read_key() & 0x7F);
    pc::shutdown();
    return ended_by_key ? key : 1;
}

struct TypedKey {
    const char* name;
    const char* bytes;
    int status;
};

class KeyDuringVirtualWait : public VirtualClockSession, public testing::WithParamInterface<TypedKey> {};

TEST_P(KeyDuringVirtualWait, EndsTheWaitWithThatKey) {
    start(key_ends_wait);
    ASSERT_TRUE(read_until("Ready"));
    type(GetParam().bytes);
    int status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(5), status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDuringVirtualWait,
                         testing::Values(TypedKey{"letter", "k", 'k'}, TypedKey{"lone_esc", "\x1b", 27},
                                         TypedKey{"up_arrow", "\x1b[A", 128 + 0x48}),
                         [](const testing::TestParamInfo<TypedKey>& p) { return std::string(p.param.name); });

}  // namespace
