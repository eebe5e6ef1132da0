#pragma once
// The drive chooser.
#include <string_view>

// Returns the chosen drive letter or 27 after Esc.
int choose_drive(std::string_view prompt, int text_fg, int frame_fg, int bg, int show_cd);
