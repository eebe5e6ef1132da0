#include "uilib/mouse.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/bios/keyboard.h"
#include "platform/machine.h"
#include "platform/bios/mouse_driver.h"
#include "platform/bios/regs.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

MouseState mouse;

namespace {

constexpr uint16_t reset_and_status = 0x00;
constexpr uint16_t button_press_information = 0x05;
constexpr uint16_t mickey_ratio = 0x0F;

constexpr uint16_t left_button = 0;
constexpr uint16_t right_button = 1;
constexpr uint16_t left_alone_down = 1;

constexpr uint8_t escape_scan = 0x01;

}  // namespace

int mouse_reset() {
    pc::Regs r;
    r.ax = reset_and_status;
    pc::int33(r);
    mouse.present = r.ax != 0;
    return mouse.present ? 1 : 0;
}

void mouse_call(int function) {
    pc::Regs r;
    r.ax = static_cast<uint16_t>(function);
    pc::int33(r);
}

void mouse_set_ratio(int h, int v) {
    pc::Regs r;
    r.ax = mickey_ratio;
    r.cx = static_cast<uint16_t>(h);
    r.dx = static_cast<uint16_t>(v);
    pc::int33(r);
}

int mouse_left_click() {
    if (!mouse.present) return 0;
    pc::Regs left;
    left.ax = button_press_information;
    left.bx = left_button;
    pc::int33(left);
    mouse.x = static_cast<int16_t>(left.cx);
    mouse.y = static_cast<int16_t>(left.dx);
    if (left.ax == left_alone_down) return 1;

    // The right button cancels: it reaches the program as an Esc key.
    pc::Regs right;
    right.ax = button_press_information;
    right.bx = right_button;
    pc::int33(right);
    if (right.ax != 0) pc::store_keystroke(key::escape, escape_scan);
    return 0;
}

int hit_region(int count, std::span<const ClickRegion> regions, bool text_cells) {
    // Text cells are 8 virtual units square; the 320-pixel graphics screen has
    // two virtual units per pixel across and one down.
    const int column = text_cells ? mouse.x / 8 : mouse.x / 2;
    const int row = text_cells ? mouse.y / 8 : mouse.y;
    const size_t usable = std::min(regions.size(), static_cast<size_t>(std::max(count, 0)));
    for (const ClickRegion& region : regions.first(usable)) {
        if (region.x1 <= column && column <= region.x2 && region.y1 <= row && row <= region.y2) return region.key;
    }
    return 0;
}

bool wait_key_or_click() {
    const pc::KeyWaitClaim waiting;
    for (;;) {
        if (pc::key_available()) return true;
        if (mouse_left_click() != 0) return false;
        // A right button has just queued an Esc: that key is ready now, and
        // waiting for more input would hold it back.
        if (pc::key_available()) return true;
        pc::idle();
    }
}
