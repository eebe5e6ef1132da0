#include "platform/host/screen_placement.h"

#include <gtest/gtest.h>

namespace {

using pc::ScreenOrigin;
using pc::ScreenPlace;

TEST(ScreenPlacement, TheScreensOriginOnEachTerminal) {
    struct Case {
        ScreenPlace place;
        int columns, rows, screen_rows;
        ScreenOrigin origin;
    } placements[] = {
        {ScreenPlace::centre, 80, 25, 25, {0, 0}},
        {ScreenPlace::centre, 100, 32, 25, {10, 3}},
        {ScreenPlace::centre, 81, 26, 25, {0, 0}},  // an odd cell more goes right and below
        {ScreenPlace::centre, 83, 28, 25, {1, 1}},
        {ScreenPlace::centre, 200, 60, 25, {60, 17}},
        {ScreenPlace::centre, 120, 25, 25, {20, 0}},
        {ScreenPlace::centre, 80, 40, 25, {0, 7}},
        // A screen of 24 rows (started on an 80x24 terminal), grown since.
        {ScreenPlace::centre, 80, 24, 24, {0, 0}},
        {ScreenPlace::centre, 100, 32, 24, {10, 4}},
        // Smaller (the size notice stands there): never off the terminal.
        {ScreenPlace::centre, 40, 10, 25, {0, 0}},
        {ScreenPlace::corner, 100, 32, 25, {0, 0}},
        {ScreenPlace::corner, 80, 25, 25, {0, 0}},
    };
    for (const auto& c : placements)
        EXPECT_EQ(pc::screen_origin(c.place, c.columns, c.rows, c.screen_rows), c.origin)
            << c.columns << "x" << c.rows << " for " << c.screen_rows << " rows";
}

TEST(ScreenPlacement, MouseReportsTakenBackByTheOrigin) {
    struct Case {
        pc::MouseEvent on_terminal;
        ScreenOrigin origin;
        pc::MouseEvent on_screen;
    } reports[] = {
        {{10, 3, true, false}, {10, 3}, {0, 0, true, false}},
        {{89, 27, false, true}, {10, 3}, {79, 24, false, true}},
        // Beside the screen: outside it, where the mouse driver takes no press.
        {{5, 10, true, false}, {10, 3}, {-5, 7, true, false}},
        {{95, 30, false, false}, {10, 3}, {85, 27, false, false}},
        {{4, 2, true, false}, {0, 0}, {4, 2, true, false}},
    };
    for (const auto& c : reports) EXPECT_EQ(pc::screen_mouse(c.on_terminal, c.origin), c.on_screen);
}

}  // namespace
