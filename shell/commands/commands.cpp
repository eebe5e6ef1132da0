/*
 * Gives the commands their common steps around one screen copy kept in shell.saved_screen. A
 * command saves the screen, takes the name from the main listing, builds a drive-relative path
 * from it and draws its boxes on top. The notices here wait for a key and leave their box
 * standing; refused_on_directory also puts the screen back.
 */
#include "shell/commands/commands.h"

#include <algorithm>
#include <string>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/panel/file_panel.h"
#include "shell/panel/notices.h"
#include "shell/panel/panel_cursor.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

void save_screen(Shell& shell) { pc::save_rect(1, 1, 80, 25, shell.saved_screen); }

// There is a single copy, so a second save_screen replaces the first, and a restore needs a save
// before it.
void restore_screen(Shell& shell) { pc::restore_rect(1, 1, 80, 25, shell.saved_screen); }

// From the listing, not the screen: with long names the cell shows the host
// name, cut, and the commands call DOS with the DOS name.
std::string cursor_name(Shell& shell) {
    return listing_entry(shell.store, ListingId::main, cursor_entry(shell)).name;
}

std::string file_path(const Shell& shell, std::string_view name) {
    return std::string(1, shell.current_drive) + ":" + std::string(name);
}

std::string extension_of(std::string_view name) {
    auto dot = name.find('.');
    // A.B.GIF gives .B.GIF, and case is kept, so a comparison with .GIF matches upper case only.
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

void directory_notice(Shell& shell, int message, std::string_view name) {
    const auto& c = shell.config;
    const std::string text = cut_from_front(format_message(message, {name}), widest_box_line);
    // (20,10)-(60,13) unless a long name needs more.
    const auto box = box_sides_for({text.size(), get_message(msg::press_any_key).size()});
    draw_box(std::min(20, box.left), 10, std::max(60, box.right), 13, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, text, c.popup_color, c.popup_background);
    put_message_at(-1, 12, msg::press_any_key, c.popup_color, c.popup_background);
    wait_key();
}

bool refused_on_directory(Shell& shell, std::string_view name) {
    // The flag set for the cursor entry decides; the name only goes into the notice.
    if (!shell.cursor_is_directory) return false;
    directory_notice(shell, msg::not_a_picture, name);
    restore_screen(shell);
    return true;
}

void yellow_notice(int x1, int x2, int text_x, std::string_view text) {
    draw_box(x1, 10, x2, 13, color::yellow, color::black, 1);
    put_text_at(text_x, 11, text, color::yellow, color::black);
    put_message_at(27, 12, msg::press_any_key, color::yellow, color::black);
    wait_key();  // an extended key is taken whole
}
