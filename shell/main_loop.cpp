#include <cctype>

#include "platform/console.h"
#include "shell/about_command.h"
#include "shell/color_dialog.h"
#include "shell/commands.h"
#include "shell/comment_commands.h"
#include "shell/confirm_quit.h"
#include "shell/convert_command.h"
#include "shell/delete_command.h"
#include "shell/drive_command.h"
#include "shell/main_screen.h"
#include "shell/open_command.h"
#include "shell/panel_cursor.h"
#include "shell/picture_size.h"
#include "shell/print_commands.h"
#include "shell/rename_command.h"
#include "shell/shell.h"
#include "shell/tagging.h"
#include "shell/view_command.h"
#include "uilib/colors.h"
#include "uilib/help_screen.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

// The commands that act on the name under the cursor; D, Alt+D, T and V act on
// the tagged files instead while there are tags.
bool acts_on_cursor_name(int key, bool tag_mode) {
    switch (key) {
        case 'D':
        case key::alt_d:
        case 'T':
        case 'V':
            return !tag_mode;
        case key::enter:
        case key::space:
        case 'E':
        case 'P':
        case 'R':
        case 'S':
        case 'W':
            return true;
        default:
            return false;
    }
}

void show_popup_help(const Shell& shell, int topic) {
    const auto& c = shell.config;
    show_help(topic, color::raised, c.popup_background, c.popup_highlight);
}

}  // namespace

void main_loop(Shell& shell) {
    for (;;) {
        if (shell.redraw) rebuild_panel(shell);
        highlight_cursor(shell);

        int key = read_key_or_click({shell.regions});
        if (key < 256) key = std::toupper(key);
        pc::set_window(1, 1, 80, 25);
        if (shell.config.enter_views && !shell.cursor_is_directory) {
            if (key == key::enter)
                key = 'V';
            else if (key == 'V')
                key = key::enter;
        }

        // An empty cell (a page without names) gives them nothing to act on;
        // an empty name would stand for the directory itself.
        if (acts_on_cursor_name(key, shell.tag_mode) && cursor_name(shell).empty()) continue;

        switch (key) {
            case key::enter:
                open_command(shell);
                break;
            case key::space:
                tag_command(shell);
                break;
            case 'C':
                drive_command(shell);
                break;
            case 'D':
            case key::alt_d:
                delete_command(shell);
                break;
            case 'E':
                edit_command(shell);
                break;
            case 'T':
                convert_command(shell);
                break;
            case 'I':
                about_command(shell);
                break;
            case 'P':
                print_menu(shell);
                break;
            case 'R':
                rename_command(shell);
                break;
            case 'S':
                size_command(shell);
                break;
            case 'V':
                view_command(shell);
                break;
            case 'W':
                write_command(shell);
                break;
            case '?':
            case key::f1:
                show_popup_help(shell, help_topic::main_screen);
                break;
            case key::alt_c:
                color_dialog(shell);
                shell.redraw = true;
                pc::set_background(shell.config.panel_background);
                paint_main_screen(shell);
                break;
            case key::f2:
                show_popup_help(shell, help_topic::more_about_pictra);
                break;
            case key::home:
                shell.page = 1;
                shell.redraw = true;
                break;
            case key::pgup:
                shell.page = shell.page <= 1 ? shell.page_count : shell.page - 1;
                shell.redraw = true;
                break;
            case key::pgdn:
                shell.page = shell.page >= shell.page_count ? 1 : shell.page + 1;
                shell.redraw = true;
                break;
            case key::up:
            case key::down:
            case key::left:
            case key::right:
            case panel_click_key:
                move_cursor(shell, key);
                break;
            default:
                break;
        }

        // A declined quit keeps the page on show.
        if (key == key::escape && confirm_quit(shell) == 'Y') return;
        if (key == key::f3) return;
    }
}
