/*
 * Shows a failure as two centred lines in a box and waits for a key. An error number is first
 * turned into text, then the box is sized to the longer line, and reason_notice draws it and puts
 * the screen back.
 */
#include "shell/file_error_notice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "uilib/textui.h"

namespace {

// A box of half-width 37 spans columns 1-78, the widest the formula allows; its
// inside holds 76 characters.
constexpr int widest_half = 37;
constexpr size_t widest_line = 76;

}  // namespace

std::string system_error_text(int error) {
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void file_error_notice(std::string_view line, std::string_view reason) {
    line = line.substr(0, std::min(line.size(), widest_line));
    reason = reason.substr(0, std::min(reason.size(), widest_line));
    // Lines of 20 and 31 characters give a half-width of 15, so the box spans columns 23 to 56
    // with 32 inside.
    const int h = std::min(widest_half, static_cast<int>(std::max(line.size(), reason.size()) / 2));
    reason_notice(38 - h, 41 + h, line, reason);
}

void reason_notice(int x1, int x2, std::string_view line, std::string_view reason) {
    // Five rows, 10 to 14, at two bytes a cell.
    std::vector<uint8_t> saved(static_cast<size_t>((x2 - x1 + 1) * 5 * 2));
    const bool kept = pc::save_rect(x1, 10, x2, 14, saved);
    draw_box(x1, 10, x2, 14, 14, 0, 1);
    put_text_at(-1, 11, line, 14, 0);
    put_text_at(-1, 12, reason, 14, 0);
    put_message_at(-1, 13, 15, 14, 0);
    wait_key();
    // Without a successful save the buffer does not hold the screen and must not be painted.
    if (kept) pc::restore_rect(x1, 10, x2, 14, saved);
}

void file_error_notice(std::string_view line, int error) { file_error_notice(line, system_error_text(error)); }
