/*
 * Turns a key read on the main screen into an action. The key goes through main_screen_key, which
 * folds case and may exchange Enter and V, then find_main_key gives its table entry, key_can_act
 * checks that there is something to act on, and only then does the loop call the handler. The
 * handler's answer decides whether the loop goes on. The page and colour handlers set shell.redraw
 * and leave the panel's rebuild to the loop's next turn. The table itself is constant; what
 * changes is kept in Shell.
 */
#include "shell/main_keys.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/commands/about_command.h"
#include "shell/color_dialog.h"
#include "shell/commands/commands.h"
#include "shell/comments/comment_commands.h"
#include "shell/commands/confirm_quit.h"
#include "shell/commands/convert_command.h"
#include "shell/commands/delete_command.h"
#include "shell/commands/drive_command.h"
#include "shell/panel/file_panel.h"
#include "shell/panel/main_screen.h"
#include "shell/commands/open_command.h"
#include "shell/panel/panel_cursor.h"
#include "shell/commands/picture_size.h"
#include "shell/print/print_commands.h"
#include "shell/commands/rename_command.h"
#include "shell/shell.h"
#include "shell/panel/tagging.h"
#include "shell/commands/view_command.h"
#include "uilib/colors.h"
#include "uilib/help_screen.h"
#include "uilib/key_codes.h"

namespace {

// Fits a command that takes only the shell to the handler signature. The command is a template
// argument, so each one gets a plain function whose address the table can hold; the key is
// dropped.
template <void (*command)(Shell&)>
AfterKey run(Shell& shell, int) {
    command(shell);
    return AfterKey::next_key;
}

template <int topic>
AfterKey help(Shell& shell, int) {
    const auto& c = shell.config;
    show_help(topic, color::raised, c.popup_background, c.popup_highlight);
    return AfterKey::next_key;
}

// The dialog leaves its own screen: the main screen comes back in the new colours.
AfterKey colours(Shell& shell, int) {
    color_dialog(shell);
    // paint_main_screen draws only the frame and the key bar, so the names must be repainted in
    // the new colours by the loop's rebuild.
    shell.redraw = true;
    pc::set_background(shell.config.panel_background);
    paint_main_screen(shell);
    return AfterKey::next_key;
}

AfterKey first_page(Shell& shell, int) {
    shell.page = 1;
    shell.redraw = true;
    return AfterKey::next_key;
}

// The pages go round: before the first comes the last, after the last the first.
AfterKey page_up(Shell& shell, int) {
    shell.page = shell.page <= 1 ? shell.page_count : shell.page - 1;
    shell.redraw = true;
    return AfterKey::next_key;
}

AfterKey page_down(Shell& shell, int) {
    // With 3 pages, 2 goes to 3 and 3 goes to 1. The comparison is >= so that a page already past
    // the count also comes back to 1.
    shell.page = shell.page >= shell.page_count ? 1 : shell.page + 1;
    shell.redraw = true;
    return AfterKey::next_key;
}

// The four arrows and a click in the panel share this handler, so it passes the key on for
// move_cursor to tell them apart.
AfterKey move(Shell& shell, int key) {
    move_cursor(shell, key);
    return AfterKey::next_key;
}

// A declined quit keeps the page on show.
AfterKey ask_to_quit(Shell& shell, int) { return confirm_quit(shell) == 'Y' ? AfterKey::quit : AfterKey::next_key; }

// Ends the loop without the question that Escape asks.
AfterKey quit(Shell&, int) { return AfterKey::quit; }

// Gives the label the same description in both Enter modes. The entries for Enter and V spell out
// KeyBarLabel instead, because their descriptions change with enter_views.
constexpr KeyBarLabel bar(int region, std::string_view text, int x, int y, int message) {
    return {region, text, x, y, message, message};
}

// Letters stand here in upper case, the form main_screen_key gives. A key must occur once, since
// the search stops at the first match. The region number ties a label to its click region and is
// independent of the painting order: E, W and T come last but hold 15, 13 and 14.
constexpr auto keys = std::to_array<MainKey>({
    {'C', KeyNeeds::nothing, run<drive_command>, bar(0, "C", 3, 22, msg::key_bar_change_drive)},
    {key::enter, KeyNeeds::name, run<open_command>,
     KeyBarLabel{1, "ENTER", 3, 23, msg::key_bar_open, msg::key_bar_open_view}},
    {'P', KeyNeeds::name, run<print_menu>, bar(2, "P", 3, 24, msg::key_bar_print)},
    {key::f1, KeyNeeds::nothing, help<help_topic::main_screen>, bar(3, "F1", 31, 22, msg::key_bar_help)},
    {'I', KeyNeeds::nothing, run<about_command>, bar(4, "I", 31, 23, msg::key_bar_about)},
    {key::alt_c, KeyNeeds::nothing, colours, bar(5, "ALT+C", 31, 24, msg::key_bar_colours)},
    {key::escape, KeyNeeds::nothing, ask_to_quit, bar(6, "ESC", 41, 22, msg::key_bar_quit)},
    {'V', KeyNeeds::name_or_tags, run<view_command>,
     KeyBarLabel{7, "V", 60, 22, msg::key_bar_view, msg::key_bar_show_comment}},
    {'S', KeyNeeds::name, run<size_command>, bar(8, "S", 60, 23, msg::key_bar_picture_size)},
    {'D', KeyNeeds::name_or_tags, run<delete_command>, bar(9, "D", 60, 24, msg::key_bar_delete)},
    {'E', KeyNeeds::name, run<edit_command>, bar(15, "E", 60, 21, msg::key_bar_edit_gif_comment)},
    {'W', KeyNeeds::name, run<write_command>, bar(13, "W", 3, 21, msg::key_bar_write_jpeg_comment)},
    {'T', KeyNeeds::name_or_tags, run<convert_command>, bar(14, "T", 31, 21, msg::key_bar_convert)},
    {key::space, KeyNeeds::name, run<tag_command>, std::nullopt},
    {key::alt_d, KeyNeeds::name_or_tags, run<delete_command>, std::nullopt},
    {'R', KeyNeeds::name, run<rename_command>, std::nullopt},
    {'?', KeyNeeds::nothing, help<help_topic::main_screen>, std::nullopt},
    {key::f2, KeyNeeds::nothing, help<help_topic::more_about_pictra>, std::nullopt},
    {key::f3, KeyNeeds::nothing, quit, std::nullopt},
    {key::home, KeyNeeds::nothing, first_page, std::nullopt},
    {key::pgup, KeyNeeds::nothing, page_up, std::nullopt},
    {key::pgdn, KeyNeeds::nothing, page_down, std::nullopt},
    {key::up, KeyNeeds::nothing, move, std::nullopt},
    {key::down, KeyNeeds::nothing, move, std::nullopt},
    {key::left, KeyNeeds::nothing, move, std::nullopt},
    {key::right, KeyNeeds::nothing, move, std::nullopt},
    {panel_click_key, KeyNeeds::nothing, move, std::nullopt},
});

}  // namespace

std::span<const MainKey> main_keys() { return keys; }

const MainKey* find_main_key(int key) {
    const auto* found = std::ranges::find(keys, key, &MainKey::key);
    return found == keys.end() ? nullptr : found;
}

int main_screen_key(const Shell& shell, int key) {
    // Codes from 256 up are not characters and stay out of toupper, which is defined only for
    // character values. Folding comes first so that a small v also takes part in the exchange
    // below.
    if (key < 256) key = std::toupper(key);
    if (shell.config.enter_views && !shell.cursor_is_directory) {
        // On a picture Enter thus runs view_command and V runs open_command. On a directory
        // nothing is exchanged, so Enter still opens it.
        if (key == key::enter) return 'V';
        if (key == 'V') return key::enter;
    }
    return key;
}

bool key_can_act(Shell& shell, const MainKey& entry) {
    // In tag mode D, V and T act even when the cell under the bar is empty, while a key such as S
    // or R still needs a name there.
    const bool needs_name = entry.needs == KeyNeeds::name || (entry.needs == KeyNeeds::name_or_tags && !shell.tag_mode);
    return !needs_name || !cursor_name(shell).empty();
}
