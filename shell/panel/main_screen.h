#pragma once
// The fixed frame of the main screen with the key bar, and the rebuild of the
// panel inside it.
#include <span>

#include "uilib/textui.h"

struct Shell;

// Frame, title, bottom line and key bar, in the current colours.
void paint_main_screen(Shell& shell);
// Rescans the directory and repaints the status row and the panel.
void rebuild_panel(Shell& shell);

// The key bar under the panel: the labels of the main screen's key table
// (main_keys.h) with their descriptions, and the labels' click regions.

// Paints the labels and fills regions 0-9 and 13-15 of the table.
void draw_key_bar(const Shell& shell, std::span<ClickRegion> regions);
