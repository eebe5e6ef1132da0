/*
 * Puts up the shell's pop-up messages, most of which wait for a key. Reports of failed file
 * operations run through file_error_notice, which cuts both lines and measures the box, to
 * reason_notice, which saves the covered cells, draws, waits and restores. with_path shortens the
 * path inside a message beforehand, so that the later cut does not cost the file's name. The boxes
 * in the configured pop-up colours are drawn directly and keep no copy of what they cover.
 */
#include "shell/panel/host_names.h"
#include "shell/panel/notices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_leftovers.h"
#include "platform/dos/dos_paths.h"
#include "shell/commands/commands.h"
#include "shell/panel/main_screen.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/comment_text.h"
#include "uilib/help_screen.h"
#include "uilib/message_format.h"
#include "uilib/textui.h"

// The longest text decides, as each one can only push the sides outwards. A text of 20 fills
// columns 30 to 49, which puts the frame at 28 and 51 with a blank on either side; 74 gives 1 and
// 78. Without lengths the start values 40 and 41 stand.
BoxSides box_sides_for(std::initializer_list<size_t> lengths) {
    BoxSides sides{40, 41};
    for (size_t length : lengths) {
        const int n = static_cast<int>(std::min(length, widest_box_line));
        const int start = (80 - n) / 2;  // where put_text_at centres it
        sides.left = std::min(sides.left, start - 2);
        sides.right = std::max(sides.right, start + n + 1);
    }
    return sides;
}

void target_exists_notice(const std::string& name) {
    std::string text = format_text("%s already exists", {name});
    if (text.size() > widest_box_line) text.resize(widest_box_line);
    const auto box = box_sides_for({text.size(), get_message(msg::press_any_key).size()});
    yellow_notice(box.left, box.right, -1, text);
}

// The box does not grow with its messages, so their wording has to fit between columns 25 and 53.
// The covered cells are not saved here; repainting them is left to the caller.
void unreadable_picture_notice(Shell& shell) {
    const auto& c = shell.config;
    draw_box(25, 10, 53, 13, color::raised, c.popup_background, 2);
    put_message_at(-1, 11, msg::cannot_read_picture, c.popup_color, c.popup_background);
    put_message_at(-1, 12, msg::press_any_key, c.popup_color, c.popup_background);
    wait_key();
}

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
        // d is the column where the longer line starts. For 40 characters it is 20 and the frame
        // stands at 18 and 61; for 74 it is 3, with the frame at 1 and 78.
        int d = (80 - std::min(longest, widest)) / 2;
        x1 = d - 2;
        x2 = 81 - d;
        break;
    }
    // In both edit cases the question alone sets the width, so first_line has to fit it. A
    // question of 30 gives 22 to 57 here.
    case CommentOffer::edit_not_gif89a:
        x1 = 37 - offer_length / 2;
        x2 = 42 + offer_length / 2;
        break;
    case CommentOffer::edit_no_comment:
        x1 = 38 - offer_length / 2;
        x2 = 42 + offer_length / 2;
        break;
    case CommentOffer::print_not_gif89a:
        x1 = 12;
        x2 = 67;
        break;
    }
    const auto answers = draw_two_line_question(shell, x1, x2, first_line, msg::new_comment_question);
    const auto& c = shell.config;
    return ask_yes_no(
        {.answers = answers,
         .help = HelpPage{help_topic::new_comment, color::raised, c.popup_background, c.popup_highlight}});
}

std::array<ClickRegion, 2> draw_two_line_question(const Shell& shell, int x1, int x2, std::string_view first_line,
                                                  int second_message) {
    const auto& c = shell.config;
    draw_box(x1, 10, x2, 13, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, first_line, c.popup_color, c.popup_background);
    put_message_at(-1, 12, second_message, c.popup_color, c.popup_background);
    // The answers go on after the message and at fixed columns, so the message has to leave these
    // cells free whatever the box's width.
    put_text_at(53, 12, "<Y>", c.popup_highlight, c.popup_background);
    put_text_at(62, 12, "<N>", c.popup_highlight, c.popup_background);
    // Click regions count cells from 0, text positions from 1: "<Y>" in columns 53 to 55 of row 12
    // is region 52 to 54 on row 11.
    return {ClickRegion{52, 54, 11, 11, 'Y'}, ClickRegion{61, 63, 11, 11, 'N'}};
}

void target_error_notice(std::string_view headline, int error) { file_error_notice(headline, system_error_text(error)); }

void no_comment_notice(const Shell& shell) {
    const auto& c = shell.config;
    int h = message_length(msg::no_comment) / 2;
    draw_box(37 - h, 10, 41 + h, 13, color::raised, c.popup_background, 2);
    put_message_at(-1, 11, msg::no_comment, c.popup_color, c.popup_background);
    put_message_at(-1, 12, msg::press_any_key, c.popup_color, c.popup_background);
    wait_key();
}

void not_a_jpeg_notice(const Shell& shell, const std::string& path) {
    const auto& c = shell.config;
    std::string text = cut_from_front(format_message(msg::not_a_jpeg, {path}), widest_box_line);
    const int w = std::max(static_cast<int>(text.size()), message_length(msg::press_any_key));
    // The formula below reaches further right than the measured box: for w = 20 it gives 52
    // against 51, for w = 74 it gives 79 against 78.
    const auto box = box_sides_for({text.size(), get_message(msg::press_any_key).size()});
    // The box keeps the columns on its right that it always had.
    draw_box(box.left, 10, std::max(box.right, 40 - w / 2 + w + 2), 13, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, text, c.popup_color, c.popup_background);
    put_message_at(-1, 12, msg::press_any_key, c.popup_color, c.popup_background);
    wait_key();
}

std::string system_error_text(int error) {
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void file_error_notice(std::string_view line, std::string_view reason) {
    // Both lines lose their end when too long, and are cut before the box is measured. A line that
    // ends in a path should come through with_path, which shortens the path instead.
    line = line.substr(0, std::min(line.size(), widest_box_line));
    reason = reason.substr(0, std::min(reason.size(), widest_box_line));
    const auto box = box_sides_for({line.size(), reason.size(), get_message(msg::press_any_key).size()});
    reason_notice(box.left, box.right, line, reason);
}

void reason_notice(int x1, int x2, std::string_view line, std::string_view reason) {
    // Five rows at two bytes a cell, character and attribute: a box from 1 to 78 takes 780 bytes.
    // The copy has to be made before draw_box.
    std::vector<uint8_t> saved(static_cast<size_t>((x2 - x1 + 1) * 5 * 2));
    const bool kept = pc::save_rect(x1, 10, x2, 14, saved);
    draw_box(x1, 10, x2, 14, color::yellow, color::black, 1);
    put_text_at(-1, 11, line, color::yellow, color::black);
    put_text_at(-1, 12, reason, color::yellow, color::black);
    put_message_at(-1, 13, msg::press_any_key, color::yellow, color::black);
    wait_key();
    // After a failed save the buffer does not hold the covered cells, so the box is left standing.
    if (kept) pc::restore_rect(x1, 10, x2, 14, saved);
}

void file_error_notice(std::string_view line, int error) { file_error_notice(line, system_error_text(error)); }

namespace {

// The notice box holds lines of 74 characters.
constexpr size_t notice_line = widest_box_line;

}  // namespace

std::string with_path(int message, const std::string& path) {
    // Formatting with an empty path measures the wording alone. Wording of 20 leaves room for 54,
    // so a path of 60 becomes "..." and its last 51 characters. The min keeps the unsigned
    // subtraction from wrapping when the wording exceeds 74; room is then 0 and the path is
    // dropped.
    const size_t room = notice_line - std::min(notice_line, format_message(message, {std::string()}).size());
    return format_message(message, {cut_from_front(path, room)});
}

void not_deleted_notice(const std::string& path, int error) {
    file_error_notice(with_path(msg::cannot_delete, shown_path(path)), error);
}

void gone_drive_notice(const Shell& shell) {
    // Drives are numbered from 1 here, so 'C' becomes 3.
    const pc::dos::DriveState state = pc::dos::drive_state(shell.current_drive - 'A' + 1);
    std::string reason;
    switch (state.loss) {
    case pc::dos::DriveLoss::none:
        return;
    case pc::dos::DriveLoss::unmounted:
        reason = with_path(msg::drive_unmounted, state.host_root);
        break;
    case pc::dos::DriveLoss::directory_missing:
        reason = with_path(msg::drive_directory_missing, state.host_root);
        break;
    case pc::dos::DriveLoss::no_drive:
        break;
    }
    file_error_notice(format_message(msg::drive_gone, {shell.current_drive}), reason);
}

void viewer_complaint_notice(const std::string& path, std::string_view complaint) {
    std::string_view first;
    // Lines that are empty or hold only blanks are passed over: "\r\n  \nbad file\n" gives "bad
    // file". Each round takes one line off complaint, and the last empties it, so the loop ends
    // without a final line end too.
    while (!complaint.empty() && first.empty()) {
        const size_t end = complaint.find('\n');
        first = complaint.substr(0, end);
        complaint = end == std::string_view::npos ? std::string_view() : complaint.substr(end + 1);
        while (!first.empty() && (first.back() == ' ' || first.back() == '\r' || first.back() == '\t'))
            first.remove_suffix(1);
    }
    if (first.empty()) return;
    // Converting from UTF-8 before file_error_notice measures and cuts makes its lengths count
    // screen cells, not the bytes of the viewer's text.
    file_error_notice(with_path(msg::viewer_complaint, path),
                      comment_text::screen_cells(first, comment_text::Encoding::utf8));
}

void kept_copy_notice(const std::string& copy) { file_error_notice(with_path(msg::kept_old_file, copy), ""); }

void leftover_copy_notices(Shell& shell) {
    std::vector<std::pair<std::string, std::string>> notices;
    for (const auto& leftover : pc::dos::leftover_backups()) {
        const std::string original = leftover.original.empty() ? std::string("?") : leftover.original;
        notices.emplace_back(with_path(msg::cut_short_copy_of, original),
                             with_path(msg::cut_short_copy_kept, leftover.copy));
    }
    const std::string image_tmp = shell.program_dir + "IMAGE.TMP";
    if (pc::dos::File::open(image_tmp, "rb")) {
        const auto host = pc::dos::host_path(image_tmp);
        notices.emplace_back(format_message(msg::image_tmp_kept, {}),
                             cut_from_front(host ? *host : image_tmp, notice_line));
    }
    if (notices.empty()) return;
    // The user sees where the shell stands before being told.
    rebuild_panel(shell);
    // The rebuild has just painted the panel, so a redraw still pending is dropped.
    shell.redraw = false;
    for (const auto& [line, reason] : notices) file_error_notice(line, reason);
}
