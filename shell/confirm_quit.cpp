/*
 * Draws the quit question over a saved piece of the screen, loops until a key or click gives Y or
 * N, then puts the screen back.
 */
#include "shell/commands.h"

#include <array>
#include <cctype>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/shell.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

int confirm_quit(Shell& shell) {
    const auto& c = shell.config;
    std::array<uint8_t, 48 * 3 * 2> saved{};
    pc::save_rect(16, 10, 63, 12, saved);
    draw_box(16, 10, 63, 12, 16, c.popup_background, 2);
    put_message_at(18, 11, msg::quit_question, c.popup_color, c.popup_background);
    hide_cursor(0);
    put_text_at(49, 11, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(58, 11, "<N>", c.popup_highlight, c.popup_background);
    pc::goto_xy(50, 11);
    // Click cells count from 0, text cells from 1: "<Y>" drawn at columns 49 to 51 of row 11 is
    // hit at 48 to 50 of row 10.
    const ClickRegion answers[] = {{48, 50, 10, 10, 'Y'}, {57, 59, 10, 10, 'N'}};
    int key = 0;
    while (key != 'Y' && key != 'N') {
        if (mouse.present) mouse_call(1);
        key = wait_key_or_click() ? wait_key() : hit_region(2, answers, true);
        if (key == key::enter) key = 'Y';
        // Codes from 256 up lie outside what toupper accepts, so they skip it and the loop asks
        // again.
        if (key < 256) key = std::toupper(key);
        if (mouse.present) mouse_call(2);
    }
    hide_cursor(1);
    pc::restore_rect(16, 10, 63, 12, saved);
    return key;
}
