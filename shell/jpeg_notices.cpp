#include "shell/jpeg_notices.h"

#include <algorithm>
#include <cstring>

#include "shell/shell.h"
#include "uilib/textui.h"

std::string_view without_drive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
}

std::string system_error_text(int error) {
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void not_a_jpeg_notice(const Shell& shell, const std::string& path) {
    const auto& c = shell.config;
    std::string text = format_message(38, {path});
    int w = std::max(static_cast<int>(text.size()), message_length(15));
    int d = 40 - w / 2;
    draw_box(d - 2, 10, d + w + 2, 13, 16, c.popup_background, 2);
    put_text_at(-1, 11, text, c.popup_color, c.popup_background);
    put_message_at(-1, 12, 15, c.popup_color, c.popup_background);
    wait_key();
}

void unreadable_jpeg_notice(const Shell& shell) {
    const auto& c = shell.config;
    draw_box(25, 10, 53, 13, 16, c.popup_background, 2);
    put_message_at(-1, 11, 61, c.popup_color, c.popup_background);
    put_message_at(-1, 12, 15, c.popup_color, c.popup_background);
    wait_key();
}

void file_error_notice(std::string_view format, const std::string& path, int error) {
    std::string text = format_text(format, {without_drive(path)});
    std::string reason = system_error_text(error);
    int h = static_cast<int>(std::max(text.size(), reason.size())) / 2;
    draw_box(38 - h, 10, 41 + h, 14, 14, 0, 1);
    put_text_at(-1, 11, text, 14, 0);
    put_text_at(-1, 12, reason, 14, 0);
    put_message_at(-1, 13, 15, 14, 0);
    wait_key();
}
