/*
 * Shows two boxes in turn, the program's details and then the text of msg::bottom_frame_keys; each
 * waits for a key and then gives back the cells it covered from one shared buffer.
 */
#include "shell/commands/about_command.h"

#include <array>
#include <string>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

constexpr const char* build_date = "May 10 1997";
constexpr const char* product_years = "1995-1997";

}  // namespace

void about_command(Shell& shell) {
    const auto& c = shell.config;
    std::array<uint8_t, 80 * 5 * 2> saved{};
    pc::save_rect(21, 10, 58, 14, saved);
    draw_box(21, 10, 58, 14, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, format_message(msg::about_version, {pictra_version, build_date}), c.popup_color,
                c.popup_background);
    put_text_at(-1, 12, format_message(msg::about_copyright, {product_years}), c.popup_color, c.popup_background);
    put_message_at(-1, 13, msg::about_description, c.popup_color, c.popup_background);
    wait_key();
    pc::restore_rect(21, 10, 58, 14, saved);

    // Half the message length places both sides: a length of 40 gives h = 20 and columns 17 to 61.
    // The first box has to be restored before this save reuses the buffer.
    int h = message_length(msg::bottom_frame_keys) / 2;
    pc::save_rect(37 - h, 10, h + 41, 12, saved);
    draw_box(37 - h, 10, h + 41, 12, color::red, color::black, 1);
    put_message_at(-1, 11, msg::bottom_frame_keys, color::yellow, color::black);
    wait_key();
    pc::restore_rect(37 - h, 10, h + 41, 12, saved);
}
