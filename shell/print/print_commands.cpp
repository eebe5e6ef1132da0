#include "shell/panel/host_names.h"
#include "shell/print/print_commands.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_leftovers.h"
#include "platform/dos/dos_temporary_file.h"
#include "platform/host/cups_job.h"
#include "shell/commands/commands.h"
#include "shell/comments/comment_editor.h"
#include "shell/files/file_bytes.h"
#include "shell/panel/file_panel.h"
#include "shell/comments/gif_comment_scan.h"
#include "shell/comments/gif_comment_show.h"
#include "shell/comments/jpeg_comment_show.h"
#include "shell/panel/notices.h"
#include "shell/print/printer_setup.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/help_screen.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

constexpr int name_field_length = 78;
constexpr uint8_t form_feed = 12;

// The check both choices start with, the whole screen saved first: the path of
// a picture that can go on, or nothing once the screen is put back -- after the
// directory notice, the box of a GIF that does not open, or the offer of a new
// comment for a GIF that cannot hold one.
std::optional<std::string> picture_to_print(Shell& shell) {
    save_screen(shell);
    const std::string name = cursor_name(shell);
    if (refused_on_directory(shell, name)) return std::nullopt;
    const std::string path = file_path(shell, name);
    if (extension_of(name) != ".GIF") return path;

    const auto& c = shell.config;
    pc::dos::File picture = pc::dos::File::open(path, "rb");
    if (!picture) {
        draw_box(25, 10, 53, 13, color::raised, c.popup_background, 2);
        put_text_at(-1, 11, format_message(msg::cannot_open, {path_without_drive(shown_path(path))}), color::yellow,
                    c.popup_background);
        put_message_at(27, 12, msg::press_any_key, color::yellow, c.popup_background);
        wait_key();
        restore_screen(shell);
        return std::nullopt;
    }
    const std::string signature = read_signature(shell, picture);
    picture.close();
    if (signature == "GIF89a") return path;
    if (!signature.empty()) {
        const std::string first = format_message(msg::cannot_hold_comment, {long_names_shown() ? path_without_drive(shown_path(path)) : upper_ascii(path_without_drive(path))});
        if (offer_new_comment(shell, CommentOffer::print_not_gif89a, first))
            comment_editor(shell, path, EditorTarget::gif, false);
    }
    restore_screen(shell);
    return std::nullopt;
}

int copy_comment(Shell& shell, const std::string& path, CopyTarget target) {
    return extension_of(path) == ".GIF" ? copy_gif_comment(shell, path, false, target)
                                        : copy_jpeg_comment(shell, path, false, target);
}

// The whole text file, or nothing when it cannot be read or holds nothing:
// a copy that found no comment leaves it empty, as if it had never been made.
std::optional<std::vector<uint8_t>> copied_comment(const std::string& path) {
    FileBytes file = read_file_bytes(path);
    if (!file.opened || file.failed || file.bytes.empty()) return std::nullopt;
    return std::move(file.bytes);
}

// The comment in the encoding the printer takes; the text file holds it as
// the picture does, and its encoding is decided on all of it.
std::vector<uint8_t> for_printer(const std::vector<uint8_t>& text, comment_text::Encoding printer) {
    const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
    const std::string converted = comment_text::converted(bytes, comment_text::encoding_of(bytes), printer);
    return std::vector<uint8_t>(converted.begin(), converted.end());
}

// What the printer receives: the control sequence, each stored 13 as the 0 it
// stands for, the text and one form feed.
std::vector<uint8_t> printer_job(const std::string& sequence, const std::vector<uint8_t>& text) {
    std::vector<uint8_t> job;
    job.reserve(sequence.size() + text.size() + 1);
    for (char c : sequence) {
        const auto byte = static_cast<uint8_t>(c);
        job.push_back(byte == printer_files::stored_nul ? uint8_t{0} : byte);
    }
    job.insert(job.end(), text.begin(), text.end());
    job.push_back(form_feed);
    return job;
}

// The whole job in one write, handed over by the close: a port that cannot be
// opened, written or closed has not printed it.
bool send_to_printer(char port, const std::vector<uint8_t>& job) {
    // A port may lead to a CUPS queue: the CUPS client is the shell's alone.
    pc::install_cups_printing();
    auto printer = pc::dos::File::open(std::string("LPT") + port, "wb");
    if (!printer) return false;
    const bool written = printer.write(job) == job.size();
    return printer.close() && written;
}

}  // namespace

void disk_print_notice(const Shell& shell, const std::string& path, const std::string& name) {
    const auto& c = shell.config;
    const std::string text = format_text("Currently printing comment from %s to %s", {shown_path(path), name});
    const int n = static_cast<int>(text.size());
    if (n <= static_cast<int>(widest_box_line)) {
        const int d = (80 - n) / 2;
        draw_box(d - 2, 10, 81 - d, 12, color::raised, c.popup_background, 2);
        put_text_at(d, 11, text, c.popup_color, c.popup_background);
    } else {
        draw_box(27, 10, 52, 12, color::raised, c.popup_background, 2);
        put_text_at(29, 11, "Printing comment block", c.popup_color, c.popup_background);
    }
}

void print_menu(Shell& shell) {
    const auto& c = shell.config;
    const int h = message_length(msg::print_menu) / 2;
    std::array<uint8_t, 4000> saved{};
    const bool kept = pc::save_rect(1, 1, 80, 25, saved);
    const auto put_back = [&] {
        if (kept) pc::restore_rect(1, 1, 80, 25, saved);
    };
    draw_box(37 - h, 11, 41 + h, 13, color::raised, c.popup_background, 2);
    put_message_at(-1, 12, msg::print_menu, c.popup_color, c.popup_background);
    put_text_at(42, 12, "<D>", c.popup_highlight, c.popup_background);
    put_text_at(52, 12, "<P>", c.popup_highlight, c.popup_background);
    const ClickRegion choices[] = {{41, 43, 11, 11, 'D'}, {51, 53, 11, 11, 'P'}};
    for (;;) {
        int key = read_key_or_click({choices});
        if (key < 256) key = std::toupper(key);
        if (key == 'D') {
            put_back();
            print_comment_to_file(shell);
            hide_cursor(1);
            break;
        }
        if (key == 'P') {
            put_back();
            print_comment_to_printer(shell);
            break;
        }
        if (key == key::f1) show_help(help_topic::print_comment, color::raised, c.popup_background, c.popup_highlight);
        if (key == key::escape) break;
    }
    put_back();
}

void print_comment_to_file(Shell& shell) {
    const auto path = picture_to_print(shell);
    if (!path) return;
    draw_box(1, 10, 80, 13, color::white, color::black, 1);
    put_message_at(-1, 11, msg::print_file_name_prompt, color::yellow, color::black);
    put_text_at(2, 12, std::string(name_field_length, '_'), color::white, color::black);
    pc::goto_xy(2, 12);
    hide_cursor(0);
    std::string name;
    while (edit_line(name, name_field_length, valid_name_chars, color::white, color::black) > 255) {
    }
    hide_cursor(1);
    // Enter on an empty field names no file: nothing to write, as after Esc.
    if (name != "\x1b" && !name.empty()) {
        disk_print_notice(shell, *path, name);
        shell.target_name = name;
        copy_comment(shell, *path, CopyTarget::new_file);
    }
    restore_screen(shell);
}

void print_comment_to_printer(Shell& shell) {
    const auto path = picture_to_print(shell);
    if (!path) return;
    const auto setup = printer_setup(shell);
    if (setup) {
        const auto& c = shell.config;
        draw_box(24, 11, 55, 13, color::raised, c.popup_background, 2);
        put_message_at(-1, 12, msg::printing_comment, c.popup_color, c.popup_background);
        // A print killed outright (no signal handler ran) left its text file,
        // hidden, in the program directory; the next print takes it away.
        pc::dos::remove_stale_temporaries(shell.program_dir);
        // Unique to this run and print, and gone when the print ends, however.
        pc::dos::TemporaryFile text_file(shell.program_dir);
        if (!text_file.is_open()) {
            target_error_notice("Error creating temp file", text_file.error());
        } else {
            shell.target_name = text_file.dos_path();
            if (copy_comment(shell, *path, CopyTarget::own_temporary) != 0) {
                const auto text = copied_comment(text_file.dos_path());
                if (!text)
                    yellow_notice(25, 53, -1, "Error opening temp file");
                else if (!send_to_printer(setup->port, printer_job(setup->sequence, for_printer(*text, setup->encoding))))
                    yellow_notice(25, 53, -1, "Error writing to printer");
            }
            shell.target_name.clear();
        }
    }
    restore_screen(shell);
}
