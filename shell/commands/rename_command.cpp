#include "shell/commands/rename_command.h"

#include <cerrno>
#include <string>
#include <string_view>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_long_name_match.h"
#include "platform/dos/dos_long_names.h"
#include "shell/commands/commands.h"
#include "shell/panel/file_panel.h"
#include "shell/panel/host_names.h"
#include "shell/panel/notices.h"
#include "shell/panel/panel_cursor.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/comment_text.h"
#include "uilib/messages.h"
#include "uilib/scrolling_edit_line.h"
#include "uilib/textui.h"

namespace {

constexpr int name_field_length = 8;

// The characters of a new base name: a name's own, without the extension's dot
// and the drive's colon.
std::string base_name_chars() {
    std::string allowed(valid_name_chars);
    std::erase(allowed, '.');
    std::erase(allowed, ':');
    return allowed;
}

// With long names: the field across the screen, the text scrolling in it.
constexpr int long_field_x = 5, long_field_width = 72;

// Why a new name is refused, as the notice says it.
std::string refusal_reason(std::string_view base, std::string_view new_name, int error) {
    if (base.empty()) return format_message(msg::name_empty, {});
    if (new_name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return format_message(msg::name_with_separator, {});
    switch (error) {
        case EEXIST:
            return format_message(msg::name_exists, {});
        case ENAMETOOLONG:
            return format_message(msg::name_too_long, {});
        case EINVAL:
            return format_message(msg::name_bad_characters, {});
        default:
            return system_error_text(error);
    }
}

// The name an edit of base's cells (shown) into text gives. The cells the edit
// left alone at either end keep base's own characters, so that one code page
// 437 has no glyph for (shown as the stand-in) is not lost to an edit elsewhere
// in the name; only what was typed between them is taken from its cells.
std::string edited_name(std::string_view base, std::string_view shown, std::string_view text) {
    const auto characters = comment_text::characters(base, comment_text::Encoding::utf8);
    size_t kept_front = 0;
    while (kept_front < shown.size() && kept_front < text.size() && shown[kept_front] == text[kept_front]) ++kept_front;
    size_t kept_back = 0;
    while (kept_back < shown.size() - kept_front && kept_back < text.size() - kept_front &&
           shown[shown.size() - 1 - kept_back] == text[text.size() - 1 - kept_back])
        ++kept_back;
    const auto bytes_of = [&](size_t first, size_t count) {
        if (count == 0) return std::string();
        const size_t start = characters[first].start;
        const size_t end = characters[first + count - 1].start + characters[first + count - 1].length;
        return std::string(base.substr(start, end - start));
    };
    const std::string_view typed = text.substr(kept_front, text.size() - kept_front - kept_back);
    return bytes_of(0, kept_front) +
           comment_text::converted(typed, comment_text::Encoding::cp437, comment_text::Encoding::utf8) +
           bytes_of(characters.size() - kept_back, kept_back);
}

// R on a host name: the whole base name to edit, in the case typed; the
// extension (from the last dot) stays as it was. A name that answers to another
// entry, but for case too, is refused: the rename never replaces.
void rename_long(Shell& shell, const ListingEntry& entry) {
    const std::string& host = entry.host_name;
    const size_t dot = host.find_last_of('.');
    const bool has_extension = dot != std::string::npos && dot > 0;
    const std::string extension = has_extension ? host.substr(dot) : std::string();
    const std::string base = host.substr(0, host.size() - extension.size());
    draw_box(long_field_x - 2, 10, long_field_x + long_field_width + 1, 13, color::white, color::black, 1);
    put_message_at(-1, 11, msg::rename_prompt, color::yellow, color::black);
    const std::string shown_base = name_cells(base);
    std::string text = shown_base;
    hide_cursor(0);
    pc::goto_xy(long_field_x, 12);
    const bool entered =
        edit_scrolling_line(text, pc::dos::longest_long_name, long_field_width, color::white, color::black);
    hide_cursor(1);
    // An untouched field keeps the base's own bytes, glyphs code page 437 lacks too.
    if (!entered || text == shown_base) return;
    const std::string typed = edited_name(base, shown_base, text);
    const std::string new_name = typed + extension;
    int error = typed.empty() ? EINVAL : pc::dos::new_long_name_error(new_name);
    if (error == 0) error = pc::dos::long_rename_entry(file_path(shell, entry.name), new_name);
    if (error == 0) return;
    file_error_notice(cut_from_front(format_message(msg::rename_refused, {name_cells(host)}), widest_box_line),
                      refusal_reason(typed, new_name, error));
}

}  // namespace

void rename_command(Shell& shell) {
    save_screen(shell);
    std::string name = cursor_name(shell);
    if (refused_on_directory(shell, name)) return;
    if (long_names_shown()) {
        const ListingEntry entry = listing_entry(shell.store, ListingId::main, cursor_entry(shell));
        if (!entry.host_name.empty()) {
            rename_long(shell, entry);
            restore_screen(shell);
            shell.redraw = true;
            return;
        }
    }
    draw_box(26, 10, 52, 13, color::white, color::black, 1);
    put_message_at(-1, 11, msg::rename_prompt, color::yellow, color::black);
    put_text_at(28, 12, std::string(name_field_length, '_'), color::white, color::black);
    std::string text = name.substr(0, name.find('.'));
    hide_cursor(0);
    pc::goto_xy(28, 12);
    // An extended key the field does not handle ends it as Enter does.
    edit_line(text, name_field_length, base_name_chars(), color::white, color::black);
    if (text != "\x1b") {
        std::string drive(1, shell.current_drive);
        pc::dos::rename_file(drive + ":" + name, drive + ":" + text + extension_of(name));
    }
    hide_cursor(1);
    restore_screen(shell);
    shell.redraw = true;
}
