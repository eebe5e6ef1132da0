#include "platform/bios/mouse_driver.h"

#include <array>

#include "platform/hardware/text_screen.h"
#include "platform/host/machine_session.h"

namespace pc {
namespace {

constexpr int cell_units = 8;  // virtual units per text cell

struct Button {
    bool down = false;
    // Pressed since the last function 5 call for this button: a click whose press
    // and release both arrived between two calls still shows as down once.
    bool latched = false;
    uint16_t presses = 0;
    uint16_t press_x = 0, press_y = 0;
};

struct MouseState {
    bool present = false;
    int pointer_shown = -1;  // the driver's show counter: visible at 0
    uint16_t ratio_x = 8, ratio_y = 16;
    std::array<Button, 2> buttons;  // left, right
    std::optional<uint64_t> last_left_report;
};

MouseState state;

uint16_t button_state() {
    uint16_t s = 0;
    if (state.buttons[0].down || state.buttons[0].latched) s |= 1;
    if (state.buttons[1].down || state.buttons[1].latched) s |= 2;
    return s;
}

void button_press_information(Regs& r) {
    machine_session().pump_input();
    if (r.bx > 1) {
        r.ax = button_state();
        r.bx = r.cx = r.dx = 0;
        return;
    }
    bool left = r.bx == 0;
    if (left && state.buttons[0].down && state.last_left_report) {
        // A held button repeats at a steady rate: wait for the repeat instead of
        // letting a polling loop spin.
        machine_session().wait_until(*state.last_left_report + mouse_repeat_ms, [] { return !state.buttons[0].down; });
    }
    Button& b = state.buttons[r.bx];
    r.ax = button_state();
    r.cx = b.press_x;
    r.dx = b.press_y;
    r.bx = b.presses;
    b.presses = 0;
    b.latched = false;
    if (left) {
        if (r.ax & 1) state.last_left_report = machine_session().now_ms();
        else state.last_left_report.reset();
    }
}

}  // namespace

void int33(Regs& r) {
    if (!state.present) return;  // no driver: function 0 leaves AX 0
    switch (r.ax) {
    case 0x00: {
        // The buttons stay as the hand holds them; counts and settings start anew.
        MouseState fresh;
        fresh.present = true;
        for (size_t i = 0; i < 2; ++i) fresh.buttons[i].down = state.buttons[i].down;
        state = fresh;
        r.ax = 0xFFFF;
        r.bx = 2;
        break;
    }
    case 0x01:
        if (state.pointer_shown < 0) ++state.pointer_shown;
        break;
    case 0x02: --state.pointer_shown; break;
    case 0x05: button_press_information(r); break;
    case 0x0F:
        state.ratio_x = r.cx;
        state.ratio_y = r.dx;
        break;
    default: break;
    }
}

void deliver_mouse(const MouseEvent& event) {
    bool now_down[2] = {event.left, event.right};
    // The pointer cannot leave the screen; a press beyond it in a larger terminal
    // is no press at all.
    bool on_screen = event.column >= 0 && event.column < screen_columns && event.row >= 0 && event.row < text_screen_rows();
    for (size_t i = 0; i < 2; ++i) {
        Button& b = state.buttons[i];
        if (now_down[i] && !b.down) {
            if (!on_screen) continue;
            b.latched = true;
            ++b.presses;
            b.press_x = static_cast<uint16_t>(event.column * cell_units);
            b.press_y = static_cast<uint16_t>(event.row * cell_units);
        }
        b.down = now_down[i];
    }
    if (!event.left) state.last_left_report.reset();
}

std::optional<uint64_t> mouse_repeat_due() {
    if (!state.buttons[0].down || !state.last_left_report) return std::nullopt;
    return *state.last_left_report + mouse_repeat_ms;
}

void reset_mouse(bool present) {
    state = MouseState{};
    state.present = present;
}

bool mouse_installed() { return state.present; }

}  // namespace pc
