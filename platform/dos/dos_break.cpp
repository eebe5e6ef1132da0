#include "platform/dos/dos_break.h"

#include "platform/host/signals.h"
#include "platform/hardware/program_ending.h"

namespace pc::dos {
namespace {

// The program's handler on vector 23h; the PC has one program.
void (*break_handler)() = nullptr;

void run_break_handler(int signal) {
    // The program that started this one stops its own work for it (a batch).
    pc::note_ending_by_signal(signal);
    if (break_handler != nullptr) break_handler();
}

}  // namespace

void set_break_handler(void (*handler)()) {
    break_handler = handler;
    pc::signals::defer_interrupts(run_break_handler);
}

void restore_break_handling() {
    pc::signals::stop_deferring_interrupts();
    break_handler = nullptr;
}

void check_break() { pc::signals::act_on_deferred_interrupt(); }

bool break_pending() { return pc::signals::interrupt_deferred(); }

}  // namespace pc::dos
