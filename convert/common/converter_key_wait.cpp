#include "convert/common/converter_key_wait.h"

#include "convert/common/library_object.h"
#include "platform/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/machine.h"
#include "uilib/textui.h"

namespace convert {
namespace {

// On a terminal the platform's wait for input resumes after a signal, so the
// wait is cut into short slices between which a recorded interrupt is seen.
constexpr unsigned interrupt_check_ms = 100;

}  // namespace

int converter_wait_key() {
    act_on_interrupt();
    if (pc::has_terminal() && pc::input_interactive()) {
        while (!pc::key_available()) {
            pc::present();
            pc::wait_until(pc::now_ms() + interrupt_check_ms,
                           [] { return interrupt_pending() || pc::key_available(); });
            act_on_interrupt();
        }
    }
    const int key = wait_key();
    act_on_interrupt();
    return key;
}

}  // namespace convert
