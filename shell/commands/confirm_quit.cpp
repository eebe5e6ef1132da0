/*
 * Asks the quit question in a box, turns the yes or no into a letter, and puts back the cells the
 * box covered.
 */
#include "shell/commands/confirm_quit.h"

#include <array>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

int confirm_quit(Shell& shell) {
    const auto& c = shell.config;
    std::array<uint8_t, 48 * 3 * 2> saved{};
    pc::save_rect(16, 10, 63, 12, saved);
    draw_box(16, 10, 63, 12, color::raised, c.popup_background, 2);
    put_message_at(18, 11, msg::quit_question, c.popup_color, c.popup_background);
    hide_cursor(0);
    put_text_at(49, 11, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(58, 11, "<N>", c.popup_highlight, c.popup_background);
    pc::goto_xy(50, 11);
    // Click regions count cells from 0 and text from 1: the Y mark at columns 49 to 51 of row 11
    // becomes 48 to 50 of row 10.
    const ClickRegion answers[] = {{48, 50, 10, 10, 'Y'}, {57, 59, 10, 10, 'N'}};
    const int key = ask_yes_no({.answers = answers, .enter = EnterAnswers::yes}) ? 'Y' : 'N';
    hide_cursor(1);
    pc::restore_rect(16, 10, 63, 12, saved);
    return key;
}
