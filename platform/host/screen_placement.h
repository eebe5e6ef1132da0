#pragma once
// Where the PC's text screen stands on a terminal larger than it: in the middle
// (the rest of the terminal left blank), or in the top-left corner. Mouse
// reports come in the terminal's cells and are taken back by the same origin.
#include <string_view>

#include "platform/host/input_events.h"
#include "platform/machine_profile.h"

namespace pc {

struct ScreenOrigin {
    int column = 0, row = 0;
    bool operator==(const ScreenOrigin&) const = default;
};

// The terminal cell of the top-left cell of a screen of screen_height rows on a
// terminal of columns x rows; the corner on one no larger than the screen, so
// nothing is ever cut.
ScreenOrigin screen_origin(ScreenPlace place, int columns, int rows, int screen_height);

// A mouse report in the terminal's cells, in the screen's cells (outside the
// screen where it was outside it).
MouseEvent screen_mouse(const MouseEvent& event, ScreenOrigin origin);

}  // namespace pc
