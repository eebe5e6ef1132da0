/*
 * Shows a centred two-line pop-up that names the refused path.
 */
#include "shell/jpeg_notices.h"

#include <algorithm>

#include "shell/shell.h"
#include "uilib/textui.h"

void not_a_jpeg_notice(const Shell& shell, const std::string& path) {
    const auto& c = shell.config;
    std::string text = format_message(38, {path});
    // A width of 30 gives d = 25 and a box from column 23 to 57.
    int w = std::max(static_cast<int>(text.size()), message_length(15));
    int d = 40 - w / 2;
    draw_box(d - 2, 10, d + w + 2, 13, 16, c.popup_background, 2);
    put_text_at(-1, 11, text, c.popup_color, c.popup_background);
    put_message_at(-1, 12, 15, c.popup_color, c.popup_background);
    wait_key();
}
