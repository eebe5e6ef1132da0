#include "shell/comments/text_import.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "shell/comments/comment_editor.h"
#include "shell/comments/editor_text.h"
#include "shell/panel/file_picker.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/comment_text.h"
#include "uilib/textui.h"

namespace {

// The bytes of a text file with its line ends told apart: CR LF, a bare LF and
// a bare CR each end a line, as the writers of DOS, of Linux and of the old Mac
// end them.
class LineBytes {
public:
    explicit LineBytes(pc::dos::File& file) : file_(file) {}
    static constexpr int line_end = -2;
    // The next byte, line_end, or -1 at the end of the file or on a failed read.
    int next() {
        int c = file_.get_byte();
        // The LF of a CR LF belongs to the line end the CR gave already.
        if (after_cr_ && c == '\n') c = file_.get_byte();
        after_cr_ = c == '\r';
        return c == '\r' || c == '\n' ? line_end : c;
    }

private:
    pc::dos::File& file_;
    bool after_cr_ = false;
};

}  // namespace

std::vector<std::string> read_import_lines(pc::dos::File& file) {
    LineBytes bytes(file);
    std::vector<std::string> lines;
    while (lines.size() < static_cast<size_t>(editor_line_count)) {
        std::string line;
        int c = 0;
        while (line.size() < import_line_bytes && (c = bytes.next()) >= 0) line.push_back(static_cast<char>(c));
        if (line.size() == import_line_bytes) c = bytes.next();
        // The end of the file (or a read that failed) with nothing before it.
        if (c < 0 && c != LineBytes::line_end && line.empty()) break;
        line.erase(std::min(line.find('\0'), line.size()));
        // A UTF-8 line cut within a character loses that character rather than
        // turning the whole line into code page 437.
        if (c >= 0) {
            const size_t whole = comment_text::complete_length(line);
            if (comment_text::encoding_of(std::string_view(line).substr(0, whole)) == comment_text::Encoding::utf8)
                line.erase(whole);
        }
        lines.push_back(std::move(line));
        size_t dropped = 0;
        while (c >= 0) {
            if (++dropped > import_longest_dropped_rest) return lines;
            c = bytes.next();
        }
        if (c != LineBytes::line_end) break;
    }
    return lines;
}

namespace {

// The notice of a file that does not open: msg::cannot_open with the path, or,
// for a path too long for it, a shorter text in a box of its own.
void cannot_open_notice(const Shell& shell, const std::string& path) {
    const auto& c = shell.config;
    std::string text;
    int x1 = 25, x2 = 53;
    if (path.size() + static_cast<size_t>(message_length(msg::cannot_open)) > 80) {
        text = "Error opening file";
    } else {
        text = format_message(msg::cannot_open, {path});
        if (text.size() > widest_box_line) {
            const size_t frame = text.size() - path.size();
            text = format_message(msg::cannot_open, {cut_from_front(path, widest_box_line - frame)});
        }
        const int h = static_cast<int>(text.size()) / 2;
        // Never narrower than the key prompt below the text, nor off the screen.
        const auto sides = box_sides_for({text.size(), get_message(msg::press_any_key).size()});
        x1 = std::max(1, std::min(37 - h, sides.left));
        x2 = std::min(80, std::max(41 + h, sides.right));
    }
    std::vector<uint8_t> saved(static_cast<size_t>((x2 - x1 + 1) * 4 * 2));
    pc::save_rect(x1, 10, x2, 13, saved);
    draw_box(x1, 10, x2, 13, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, text, c.popup_color, c.popup_background);
    put_message_at(-1, 12, msg::press_any_key, c.popup_color, c.popup_background);
    wait_key();
    pc::restore_rect(x1, 10, x2, 13, saved);
}

void import_text(Shell& shell, EditorText& text, char drive) {
    std::array<uint8_t, 4000> screen{};
    pc::save_rect(1, 1, 80, 25, screen);
    const std::string path = pick_file(shell, drive);
    pc::restore_rect(1, 1, 80, 25, screen);
    if (path == picker_cancelled) return;
    auto file = pc::dos::File::open(path, "rb");
    if (!file) {
        cannot_open_notice(shell, path);
        return;
    }
    const auto lines = read_import_lines(file);
    size_t changed = 0;
    for (size_t n = 0; n < lines.size(); ++n) changed += text.set_line(static_cast<int>(n), lines[n]);
    // Shown as the square a kept character shows too: the user is told these are not kept.
    if (changed > 0)
        file_error_notice(format_message(msg::import_changed_characters, {static_cast<int>(changed)}),
                          get_message(msg::import_code_page_lacks));
}

}  // namespace

void import_text_file(Shell& shell, EditorText& text, const std::string& picture_path) {
    const char drive = picture_path.size() >= 2 && picture_path[1] == ':'
                           ? picture_path[0]
                           : static_cast<char>('A' + pc::dos::default_drive());
    std::string remembered;
    const bool known = pc::dos::current_directory(drive - 'A' + 1, remembered);
    import_text(shell, text, drive);
    // The picker may have walked the picture's drive elsewhere.
    if (known) pc::dos::change_directory(std::string(1, drive) + ":\\" + remembered);
}
