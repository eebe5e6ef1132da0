#pragma once
// The shell's colours and options, as its settings file keeps them (the dialog
// that sets them: color_dialog.h).
#include <cstdint>
#include <string>

#include "uilib/colors.h"

struct ShellConfig {
    uint16_t directory_color = color::light_green;
    uint16_t command_color = color::light_gray;
    uint16_t command_highlight_color = color::light_green;
    uint16_t panel_background = color::blue;
    uint16_t gif_color = color::light_gray;
    uint16_t popup_background = color::light_gray;
    uint16_t popup_color = color::black;
    uint16_t popup_highlight = color::white;
    uint16_t dos7_notice_shown = 0;
    uint8_t enter_views = 0;
    uint8_t viewer_fade = 0;
    std::string slide_delay = "5";  // one ASCII digit, handed to the viewer as an argument
    bool operator==(const ShellConfig&) const = default;
};

// Fills every setting from program_dir + "PICTRA.CFG" (program_dir ends in a
// backslash). A missing file gives the defaults; a short one keeps the fields it
// holds and defaults the rest; a colour, background or delay that the dialog could
// never have set (a hand-edited file) falls back to that field's default. Returns
// the stored DOS 7 notice word, 0 when the file or the field is missing.
int load_config(ShellConfig& config, const std::string& program_dir);

// Writes the 21-byte settings file named after the program (its extension
// replaced by .CFG), with notice_shown as the DOS 7 notice word. A file that
// cannot be written is left as it was, without a word to the user.
void save_config(const ShellConfig& config, int notice_shown);
