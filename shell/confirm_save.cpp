// The questions on saving or leaving the comment editor.
#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <vector>

#include "platform/console.h"
#include "shell/comment_editor.h"
#include "shell/gif_comment.h"
#include "shell/shell.h"
#include "uilib/textui.h"

namespace {

// Only the two answers end a question of the editor; there is no help page for it.
int wait_for_answer(std::span<const ClickRegion> answers) {
    // 0 is neither answer, so the loop runs at least once; another key, or a click that yields
    // neither letter, just waits again.
    int key = 0;
    while (key != 'Y' && key != 'N') {
        if (mouse.present) mouse_call(1);
        key = wait_key_or_click() ? wait_key() : hit_region(2, answers, true);
        if (mouse.present) mouse_call(2);
        // Codes from 256 up are no characters, and toupper is defined only for unsigned char
        // values and EOF, so they stay as they are.
        if (key < 256) key = std::toupper(key);
    }
    return key;
}

}  // namespace

int confirm_save(Shell& shell) {
    const auto& c = shell.config;
    // 46 columns by 3 rows, two bytes a cell; the size must follow the rectangle saved and
    // restored below.
    std::array<uint8_t, (62 - 17 + 1) * 3 * 2> saved{};
    pc::save_rect(17, 10, 62, 12, saved);
    draw_box(17, 10, 62, 12, 16, c.popup_background, 2);
    put_message_at(-1, 11, 28, c.popup_color, c.popup_background);
    put_text_at(48, 11, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(57, 11, "<N>", c.popup_highlight, c.popup_background);
    const ClickRegion answers[] = {{47, 49, 10, 10, 'Y'}, {56, 58, 10, 10, 'N'}};
    const int key = wait_for_answer(answers);
    pc::restore_rect(17, 10, 62, 12, saved);
    return key;
}

int confirm_shortened_save(Shell& shell, size_t lost, size_t stored) {
    const std::string first = format_message(71, {static_cast<long>(lost), static_cast<long>(stored)});
    const int widest = std::max(static_cast<int>(first.size()), message_length(72));
    // The box leaves two columns on either side of the longer line. For 60 characters d is 10, the
    // text's first column, and the box spans columns 8 to 71; d of at least 3 keeps x1 on the
    // screen.
    const int d = std::max(3, (80 - widest) / 2);
    const int x1 = d - 2, x2 = std::min(80, 81 - d);
    std::vector<uint8_t> saved(static_cast<size_t>((x2 - x1 + 1) * 4 * 2));
    pc::save_rect(x1, 10, x2, 13, saved);
    const auto answers = draw_two_line_question(shell, x1, x2, first, 72);
    const int key = wait_for_answer(answers);
    pc::restore_rect(x1, 10, x2, 13, saved);
    return key;
}
