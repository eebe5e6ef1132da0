// The question on leaving the comment editor with a changed text.
#include <array>
#include <cctype>

#include "platform/console.h"
#include "shell/comment_editor.h"
#include "shell/shell.h"
#include "uilib/textui.h"

int confirm_save(Shell& shell) {
    const auto& c = shell.config;
    std::array<uint8_t, (62 - 17 + 1) * 3 * 2> saved{};
    pc::save_rect(17, 10, 62, 12, saved);
    draw_box(17, 10, 62, 12, 16, c.popup_background, 2);
    put_message_at(-1, 11, 28, c.popup_color, c.popup_background);
    put_text_at(48, 11, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(57, 11, "<N>", c.popup_highlight, c.popup_background);
    const ClickRegion answers[] = {{47, 49, 10, 10, 'Y'}, {56, 58, 10, 10, 'N'}};
    // Only the two answers end the question; there is no help page for it.
    int key = 0;
    while (key != 'Y' && key != 'N') {
        if (mouse.present) mouse_call(1);
        key = wait_key_or_click() ? wait_key() : hit_region(2, answers, true);
        if (mouse.present) mouse_call(2);
        if (key < 256) key = std::toupper(key);
    }
    pc::restore_rect(17, 10, 62, 12, saved);
    return key;
}
