#include "platform/clock.h"

#include "platform/host/machine_session.h"
#include "platform/machine.h"

namespace pc {
namespace {

struct ClockState {
    bool is_virtual = false;
    uint64_t virtual_now = 0;
};

ClockState state;

void wait_real_until(uint64_t deadline, const std::function<bool()>& done) {
    for (;;) {
        uint64_t now = real_time_ms();
        if (now >= deadline || done()) return;
        wait_for_input(static_cast<int>(deadline - now));
    }
}

}  // namespace

uint64_t now_ms() { return state.is_virtual ? state.virtual_now : real_time_ms(); }

void sleep_ms(unsigned ms) { wait_until(now_ms() + ms, [] { return false; }); }

void wait_until(uint64_t deadline, const std::function<bool()>& done) {
    if (state.is_virtual) {
        // Virtual time: what has arrived is taken in at once, and then the clock
        // jumps, unless the wait ended on that input.
        pump_input();
        if (done() || state.virtual_now >= deadline) return;
        // The program waits here as a user would see it waiting, so a scripted
        // input gets its turn; then the clock jumps, unless the wait ended on input.
        wait_for_input_virtual(static_cast<int>(deadline - state.virtual_now));
        if (!done() && state.virtual_now < deadline) state.virtual_now = deadline;
        return;
    }
    wait_real_until(deadline, done);
}

void wait_for_user(unsigned ms, const std::function<bool()>& done) {
    // A script answers at once; only a person at a terminal needs real time.
    if (!state.is_virtual || !has_terminal()) return wait_until(now_ms() + ms, done);
    wait_real_until(real_time_ms() + ms, done);
}

void reset_clock(bool virtual_clock) { state = ClockState{virtual_clock, 0}; }

}  // namespace pc
