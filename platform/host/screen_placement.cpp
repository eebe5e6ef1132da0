/*
 * Finds the screen's top-left terminal cell and subtracts it from mouse reports: centred, 25 rows
 * on 40 start at row 7, so terminal row 10 becomes 3.
 */
#include "platform/host/screen_placement.h"

#include <algorithm>

#include "platform/hardware/text_screen.h"

namespace pc {

ScreenOrigin screen_origin(ScreenPlace place, int columns, int rows, int screen_height) {
    if (place == ScreenPlace::corner) return {};
    return {std::max(0, (columns - screen_columns) / 2), std::max(0, (rows - screen_height) / 2)};
}

MouseEvent screen_mouse(const MouseEvent& event, ScreenOrigin origin) {
    MouseEvent on_screen = event;
    on_screen.column -= origin.column;
    on_screen.row -= origin.row;
    return on_screen;
}

}  // namespace pc
