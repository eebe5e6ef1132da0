#include "uilib/key_or_click.h"

#include "platform/bios/keyboard.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "uilib/textui.h"

namespace {

// On a terminal the platform's wait for input resumes after a signal, so a wait
// that must see one is cut into slices. True for a key, false for a click.
bool wait_in_slices(const KeyWait& wait) {
    if (!pc::has_terminal()) return true;
    for (;;) {
        if (pc::key_available()) return true;
        if (mouse_left_click() != 0) return false;
        if (pc::key_available()) return true;
        pc::present();
        pc::wait_for_user(wait.slice_ms,
                          [&wait] { return (wait.signal_pending && wait.signal_pending()) || pc::key_available(); });
        wait.safe_point();
    }
}

}  // namespace

int read_key_or_click(const KeyWait& wait) {
    const pc::KeyWaitClaim waiting;
    if (wait.safe_point) wait.safe_point();
    if (mouse.present) mouse_call(mouse_show_pointer);
    // When nobody can ever type, the key is the one wait_key gives then (Enter).
    const bool keyed = !pc::input_interactive() || (wait.safe_point ? wait_in_slices(wait) : wait_key_or_click());
    const int key = keyed ? wait_key() : hit_region(static_cast<int>(wait.regions.size()), wait.regions, true);
    if (mouse.present) mouse_call(mouse_hide_pointer);
    if (wait.safe_point) wait.safe_point();
    return key;
}
