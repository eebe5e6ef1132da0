#pragma once
// The shell's colours and options, as its settings file keeps them.
#include <cstdint>
#include <string>

struct ShellConfig {
    uint16_t directory_color = 10;
    uint16_t command_color = 7;
    uint16_t command_highlight_color = 10;
    uint16_t panel_background = 1;
    uint16_t gif_color = 7;
    uint16_t popup_background = 7;
    uint16_t popup_color = 0;
    uint16_t popup_highlight = 15;
    uint16_t dos7_notice_shown = 0;
    uint8_t enter_views = 0;
    uint8_t viewer_fade = 0;
    std::string slide_delay = "5";  // one ASCII digit, handed to the viewer as an argument
};
