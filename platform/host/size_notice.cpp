#include "platform/host/size_notice.h"

#include "platform/host/terminal_presenter.h"

namespace pc {
namespace {

// The words of text in lines of at most width; a word longer than a line is
// cut into pieces of the line's length.
std::vector<std::string> wrapped(std::string_view text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        while (word.size() > width) {
            lines.emplace_back(word.substr(0, width));
            word.remove_prefix(width);
        }
        line = word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

std::vector<std::string> size_notice_lines(std::string_view program, int columns, int rows, int needed_rows) {
    if (columns < 1 || rows < 1) return {};
    // The name comes from the host's file system: only its printable ASCII is shown.
    std::string name(program);
    for (char& ch : name)
        if (ch < 0x20 || ch > 0x7E) ch = '?';
    const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
    const std::string needed = "80x" + std::to_string(needed_rows);
    const std::string forms[] = {
        name + ": the terminal is " + size + "; it needs at least " + needed,
        "the terminal is " + size + "; it needs at least " + needed,
        "needs at least " + needed,
        "needs " + needed,
    };
    const auto width = static_cast<size_t>(columns);
    for (const std::string& form : forms)
        if (auto lines = wrapped(form, width); lines.size() <= static_cast<size_t>(rows)) return lines;
    // A terminal of a few cells shows as much of the size needed as it holds.
    auto lines = wrapped(needed, width);
    lines.resize(static_cast<size_t>(rows) < lines.size() ? static_cast<size_t>(rows) : lines.size());
    return lines;
}

std::string size_notice(std::string_view program, int columns, int rows, int needed_rows,
                        const TerminalCharset& charset) {
    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    const auto lines = size_notice_lines(program, columns, rows, needed_rows);
    for (size_t row = 0; row < lines.size(); ++row) {
        append_cursor_move(out, 0, static_cast<int>(row));
        out += charset.text(lines[row]);
    }
    return out;
}

}  // namespace pc
