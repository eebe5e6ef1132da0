/*
 * Paints message boxes over the screen from row 10 and waits for a key or a yes-or-no answer. The
 * callers build their text, cut it where needed and derive the box's columns from its length. File
 * errors, target errors and the notices of kept copies all end in reason_notice, which saves the
 * cells it covers and puts them back. That one has fixed colours and needs no Shell; the popup
 * boxes take theirs from shell.config.
 */
#include "shell/notices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos.h"
#include "shell/commands.h"
#include "shell/gif_comment.h"
#include "shell/main_screen.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/message_format.h"
#include "uilib/textui.h"

void target_exists_notice(const std::string& name) {
    std::string text = format_text("%s already exists", {name});
    // The widest box the formula allows spans columns 1-77.
    if (text.size() > 74) text.resize(74);
    // The left margin that centres the text. A text of up to 26 characters gives 27 or more and
    // gets the fixed box of columns 25-53; 27 characters give 26 and a box of 24-54.
    int d = (80 - static_cast<int>(text.size())) / 2;
    if (d >= 27)
        yellow_notice(25, 53, d, text);
    else
        yellow_notice(d - 2, 80 - d, d, text);
}

void unreadable_picture_notice(Shell& shell) {
    const auto& c = shell.config;
    draw_box(25, 10, 53, 13, color::raised, c.popup_background, 2);
    put_message_at(-1, 11, msg::cannot_read_picture, c.popup_color, c.popup_background);
    put_message_at(-1, 12, msg::press_any_key, c.popup_color, c.popup_background);
    wait_key();
}

// Works out the box's columns for the case at hand, draws the question and hands its two click
// regions to ask_yes_no, whose answer is returned.
bool offer_new_comment(Shell& shell, CommentOffer offer, std::string_view first_line) {
    const int offer_length = message_length(msg::new_comment_question);
    int x1 = 0, x2 = 0;
    switch (offer) {
    case CommentOffer::show_not_gif89a: {
        // Sized by the longer line; a line too long for the screen is cut so that
        // the box stays on it (columns 1-78).
        constexpr int widest = 74;
        if (first_line.size() > static_cast<size_t>(widest)) first_line = first_line.substr(0, widest);
        int longest = std::max(static_cast<int>(first_line.size()), offer_length);
        // The question may be the longer line, so the width is capped here as well. A length of 40
        // gives d = 20 and columns 18-61; the cap of 74 gives d = 3 and columns 1-78.
        int d = (80 - std::min(longest, widest)) / 2;
        x1 = d - 2;
        x2 = 81 - d;
        break;
    }
    case CommentOffer::edit_not_gif89a:
        // Only the question's length counts in this case and the next. A length of 40 gives
        // columns 17-62 here and 18-62 below.
        x1 = 37 - offer_length / 2;
        x2 = 42 + offer_length / 2;
        break;
    case CommentOffer::edit_no_comment:
        x1 = 38 - offer_length / 2;
        x2 = 42 + offer_length / 2;
        break;
    }
    const auto answers = draw_two_line_question(shell, x1, x2, first_line, msg::new_comment_question);
    const auto& c = shell.config;
    return ask_yes_no({.answers = answers, .help = HelpPage{1, color::raised, c.popup_background, c.popup_highlight}});
}

std::array<ClickRegion, 2> draw_two_line_question(const Shell& shell, int x1, int x2, std::string_view first_line,
                                                  int second_message) {
    const auto& c = shell.config;
    draw_box(x1, 10, x2, 13, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, first_line, c.popup_color, c.popup_background);
    put_message_at(-1, 12, second_message, c.popup_color, c.popup_background);
    // The answers go over the question's row at fixed columns, whatever x1 and x2 are, so the
    // wording of the message and these columns belong together.
    put_text_at(53, 12, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(62, 12, "<N>", c.popup_highlight, c.popup_background);
    // Click regions count cells from 0 while text positions count from 1: the label at columns
    // 53-55 of row 12 is region 52-54 of row 11. Moving a label means moving its region too.
    return {ClickRegion{52, 54, 11, 11, 'Y'}, ClickRegion{61, 63, 11, 11, 'N'}};
}

void target_error_notice(std::string_view headline, int error) {
    headline = headline.substr(0, std::min<size_t>(headline.size(), 76));
    std::string reason = system_error_text(error);
    if (reason.size() > 74) reason.resize(74);
    // A reason of 74 characters gives d = 3 and a box of columns 1-78, which is why it is cut at
    // 74.
    int d = 40 - static_cast<int>(reason.size()) / 2;
    reason_notice(d - 2, 81 - d, headline, reason);
}

void no_comment_notice(const Shell& shell) {
    const auto& c = shell.config;
    // Half the message's length on either side of the middle: 20 characters give h = 10 and a box
    // of columns 27-51.
    int h = message_length(msg::no_comment) / 2;
    draw_box(37 - h, 10, 41 + h, 13, color::raised, c.popup_background, 2);
    put_message_at(-1, 11, msg::no_comment, c.popup_color, c.popup_background);
    put_message_at(-1, 12, msg::press_any_key, c.popup_color, c.popup_background);
    wait_key();
}

void not_a_jpeg_notice(const Shell& shell, const std::string& path) {
    const auto& c = shell.config;
    std::string text = format_message(msg::not_a_jpeg, {path});
    // The longer of the two lines sets the width, so a short path still leaves room for the key
    // prompt. A width of 30 gives d = 25 and columns 23-57.
    int w = std::max(static_cast<int>(text.size()), message_length(msg::press_any_key));
    int d = 40 - w / 2;
    draw_box(d - 2, 10, d + w + 2, 13, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, text, c.popup_color, c.popup_background);
    put_message_at(-1, 12, msg::press_any_key, c.popup_color, c.popup_background);
    wait_key();
}

namespace {

// A box of half-width 37 spans columns 1-78, the widest the formula allows; its
// inside holds 76 characters.
constexpr int widest_half = 37;
constexpr size_t widest_line = 76;

}  // namespace

std::string system_error_text(int error) {
    // Copied at once, because strerror may return a buffer that a later call overwrites.
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void file_error_notice(std::string_view line, std::string_view reason) {
    line = line.substr(0, std::min(line.size(), widest_line));
    reason = reason.substr(0, std::min(reason.size(), widest_line));
    // Two lines of at most 20 characters give h = 10 and a box of columns 28-51. An empty reason
    // is allowed and leaves its row blank.
    const int h = std::min(widest_half, static_cast<int>(std::max(line.size(), reason.size()) / 2));
    reason_notice(38 - h, 41 + h, line, reason);
}

void reason_notice(int x1, int x2, std::string_view line, std::string_view reason) {
    // Five rows, 10 to 14, at two bytes a cell; the widest box, columns 1-78, takes 780 bytes. The
    // 5 must follow any change of the rows below.
    std::vector<uint8_t> saved(static_cast<size_t>((x2 - x1 + 1) * 5 * 2));
    const bool kept = pc::save_rect(x1, 10, x2, 14, saved);
    draw_box(x1, 10, x2, 14, color::yellow, color::black, 1);
    put_text_at(-1, 11, line, color::yellow, color::black);
    put_text_at(-1, 12, reason, color::yellow, color::black);
    put_message_at(-1, 13, msg::press_any_key, color::yellow, color::black);
    wait_key();
    // Without a successful save the buffer holds only zeros, and putting it back would wipe the
    // area.
    if (kept) pc::restore_rect(x1, 10, x2, 14, saved);
}

// The temporary text lives until the call returns, after the key, so the view of it stays valid
// all the while.
void file_error_notice(std::string_view line, int error) { file_error_notice(line, system_error_text(error)); }

namespace {

// The notice box holds lines of 76 characters.
constexpr size_t notice_line = 76;

// A message whose one string argument is a path: the path is cut from its front
// so that the whole line fits the box.
std::string with_path(int message, const std::string& path) {
    // Measures the message with an empty path to learn what its fixed words take: 26 characters
    // leave 50 for the path. The min keeps the unsigned subtraction from wrapping when the words
    // alone fill the line.
    const size_t room = notice_line - std::min(notice_line, format_message(message, {std::string()}).size());
    return format_message(message, {cut_from_front(path, room)});
}

}  // namespace

void kept_copy_notice(const std::string& copy) { file_error_notice(with_path(msg::kept_old_file, copy), ""); }

void leftover_copy_notices(Shell& shell) {
    std::vector<std::pair<std::string, std::string>> notices;
    for (const auto& leftover : pc::dos::leftover_backups()) {
        // A copy whose original is not known is still told, with a question mark for the name.
        const std::string original = leftover.original.empty() ? std::string("?") : leftover.original;
        notices.emplace_back(with_path(msg::cut_short_copy_of, original),
                             with_path(msg::cut_short_copy_kept, leftover.copy));
    }
    // Joined without a separator, so program_dir must already end in one.
    const std::string image_tmp = shell.program_dir + "IMAGE.TMP";
    // Opened for reading only to learn whether the file is there; nothing is read from it.
    if (pc::dos::File::open(image_tmp, "rb")) {
        const auto host = pc::dos::host_path(image_tmp);
        notices.emplace_back(format_message(msg::image_tmp_kept, {}),
                             cut_from_front(host ? *host : image_tmp, notice_line));
    }
    if (notices.empty()) return;
    // The user sees where the shell stands before being told.
    rebuild_panel(shell);
    // The panel has just been built, and each notice puts back what it saved, so the main loop
    // need not scan the directory again on its first turn.
    shell.redraw = false;
    for (const auto& [line, reason] : notices) file_error_notice(line, reason);
}
