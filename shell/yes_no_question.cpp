/*
 * Draws a two-line question box and returns the click regions of its two answers; nothing here
 * waits for input.
 */
#include "shell/gif_comment.h"
#include "shell/shell.h"
#include "uilib/textui.h"

std::array<ClickRegion, 2> draw_two_line_question(const Shell& shell, int x1, int x2, std::string_view first_line,
                                                  int second_message) {
    const auto& c = shell.config;
    draw_box(x1, 10, x2, 13, 16, c.popup_background, 2);
    put_text_at(-1, 11, first_line, c.popup_color, c.popup_background);
    put_message_at(-1, 12, second_message, c.popup_color, c.popup_background);
    put_text_at(53, 12, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(62, 12, "<N>", c.popup_highlight, c.popup_background);
    // Regions count from 0, text from 1: "<Y>" at columns 53 to 55 of row 12 gives 52 to 54 of row
    // 11.
    return {ClickRegion{52, 54, 11, 11, 'Y'}, ClickRegion{61, 63, 11, 11, 'N'}};
}
