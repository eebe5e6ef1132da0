/*
 * Keeps one process-wide table of function pointers, filled with stand-alone defaults, which
 * installing overwrites in place, so references handed out earlier see the new entries.
 */
#include "platform/host/machine_session.h"

#include <chrono>
#include <thread>

namespace pc {
namespace {

// Before boot there is no input to take in meanwhile, and time is real.
void sleep_until(uint64_t deadline, const std::function<bool()>& done) {
    for (;;) {
        const uint64_t now = real_time_ms();
        if (now >= deadline || done()) return;
        // The test above keeps this difference from wrapping below zero: deadline 1500 at 1200
        // sleeps 300 ms, then both conditions are checked again.
        std::this_thread::sleep_for(std::chrono::milliseconds(deadline - now));
    }
}

// Constant initialisation makes the table usable even from other files' static constructors.
constinit MachineSession session{
    .booted = [] { return false; },
    .has_terminal = [] { return false; },
    .owns_terminal = [] { return false; },
    .input_interactive = [] { return false; },
    .pump_input = [] {},
    .idle = [] {},
    .present = [] {},
    .repaint_terminal = [] {},
    .take_key_beside_child = [](int, int) { return false; },
    .now_ms = real_time_ms,
    .wait_until = sleep_until,
};

}  // namespace

uint64_t real_time_ms() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void install_machine_session(const MachineSession& installed) { session = installed; }

const MachineSession& machine_session() { return session; }

}  // namespace pc
