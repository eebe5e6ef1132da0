#pragma once
// The fixed frame of the main screen and the rebuild of the panel inside it.
struct Shell;

// Frame, title, bottom line and key bar, in the current colours.
void paint_main_screen(Shell& shell);
// Rescans the directory and repaints the status row and the panel.
void rebuild_panel(Shell& shell);
