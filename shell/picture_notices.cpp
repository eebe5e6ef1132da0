/*
 * Draws the notices the picture commands share, working out each box's columns from its text or
 * using fixed ones. Pop-up boxes use the configured colours and wait for a key or an answer;
 * failures on a target file are passed to reason_notice in yellow. Messages are chosen by number,
 * and text that could outgrow the screen is cut before the columns are computed.
 */
#include "shell/picture_notices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "shell/commands.h"
#include "shell/file_error_notice.h"
#include "uilib/message_format.h"

#include "shell/gif_comment.h"
#include "shell/shell.h"
#include "uilib/textui.h"

void target_exists_notice(const std::string& name) {
    std::string text = format_text("%s already exists", {name});
    // The widest box the formula allows spans columns 1-77.
    if (text.size() > 74) text.resize(74);
    // Texts of up to 26 characters give d >= 27 and share the fixed box 25-53. Longer ones widen
    // it: 40 characters give d = 20 and columns 18-60.
    int d = (80 - static_cast<int>(text.size())) / 2;
    if (d >= 27)
        yellow_notice(25, 53, d, text);
    else
        yellow_notice(d - 2, 80 - d, d, text);
}

void unreadable_picture_notice(Shell& shell) {
    const auto& c = shell.config;
    draw_box(25, 10, 53, 13, 16, c.popup_background, 2);
    put_message_at(-1, 11, 61, c.popup_color, c.popup_background);
    put_message_at(-1, 12, 15, c.popup_color, c.popup_background);
    wait_key();
}

bool offer_new_comment(Shell& shell, CommentOffer offer, std::string_view first_line) {
    const int offer_length = message_length(24);
    int x1 = 0, x2 = 0;
    switch (offer) {
    case CommentOffer::show_not_gif89a: {
        // Sized by the longer line; a line too long for the screen is cut so that
        // the box stays on it (columns 1-78).
        constexpr int widest = 74;
        if (first_line.size() > static_cast<size_t>(widest)) first_line = first_line.substr(0, widest);
        int longest = std::max(static_cast<int>(first_line.size()), offer_length);
        // The longer line sets the box: 50 characters give d = 15 and columns 13-66.
        int d = (80 - std::min(longest, widest)) / 2;
        x1 = d - 2;
        x2 = 81 - d;
        break;
    }
    case CommentOffer::edit_not_gif89a:
        x1 = 37 - offer_length / 2;
        x2 = 42 + offer_length / 2;
        break;
    case CommentOffer::edit_no_comment:
        x1 = 38 - offer_length / 2;
        x2 = 42 + offer_length / 2;
        break;
    }
    const auto answers = draw_two_line_question(shell, x1, x2, first_line, 24);
    // Only 'Y' accepts; any other result counts as a refusal.
    return ask_yes_no(shell, 1, answers) == 'Y';
}

void picture_size_notice(const Shell& shell, PictureSize size) {
    const auto& c = shell.config;
    // The 13 columns inside the frame just hold the longest size two 16-bit values can give,
    // "65535 x 65535".
    draw_box(32, 10, 46, 13, 16, c.popup_background, 2);
    put_text_at(-1, 11, "Dimensions:", c.popup_color, c.popup_background);
    put_text_at(-1, 12, format_text("%u x %u", {static_cast<long>(size.width), static_cast<long>(size.height)}),
                c.popup_color, c.popup_background);
    wait_key();
}

void target_error_notice(std::string_view headline, int error) {
    headline = headline.substr(0, std::min<size_t>(headline.size(), 76));
    std::string reason = system_error_text(error);
    if (reason.size() > 74) reason.resize(74);
    // The columns follow the reason's length: 30 characters give d = 25 and a box over 23-56, the
    // full 74 give 1-78.
    int d = 40 - static_cast<int>(reason.size()) / 2;
    reason_notice(d - 2, 81 - d, headline, reason);
}

void no_comment_notice(const Shell& shell) {
    const auto& c = shell.config;
    // Only message 50 is measured; a length of 20 gives h = 10 and columns 27-51.
    int h = message_length(50) / 2;
    draw_box(37 - h, 10, 41 + h, 13, 16, c.popup_background, 2);
    put_message_at(-1, 11, 50, c.popup_color, c.popup_background);
    put_message_at(-1, 12, 15, c.popup_color, c.popup_background);
    wait_key();
}
