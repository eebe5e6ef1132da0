#include <cctype>

#include "platform/console.h"
#include "shell/shell_config.h"
#include "shell/commands.h"
#include "shell/file_panel.h"
#include "shell/main_screen.h"
#include "shell/shell.h"
#include "uilib/textui.h"

namespace {

enum Key : int {
    key_enter = 13,
    key_esc = 27,
    key_view = 'V',
    key_help = '?',
    key_alt_d = 288,
    key_alt_c = 302,
    key_f1 = 315,
    key_f2 = 316,
    key_f3 = 317,
    key_home = 327,
    key_up = 328,
    key_pgup = 329,
    key_left = 331,
    key_right = 333,
    key_down = 336,
    key_pgdn = 337,
};

int next_key(Shell& shell) {
    if (mouse.present) mouse_call(1);
    int key = wait_key_or_click() ? wait_key() : hit_region(main_region_count, shell.regions, true);
    if (mouse.present) mouse_call(2);
    return key;
}

// The commands that act on the name under the cursor.
bool acts_on_cursor_name(int key) {
    switch (key) {
        case key_enter:
        case 'D':
        case key_alt_d:
        case 'E':
        case 'R':
        case 'S':
        case key_view:
        case 'W':
            return true;
        default:
            return false;
    }
}

void show_popup_help(const Shell& shell, int topic) {
    const auto& c = shell.config;
    show_help(topic, 16, c.popup_background, c.popup_highlight);
}

}  // namespace

void main_loop(Shell& shell) {
    for (;;) {
        if (shell.redraw) rebuild_panel(shell);
        highlight_cursor(shell);

        int key = next_key(shell);
        if (key < 256) key = std::toupper(key);
        pc::set_window(1, 1, 80, 25);
        if (shell.config.enter_views && !shell.cursor_is_directory) {
            if (key == key_enter)
                key = key_view;
            else if (key == key_view)
                key = key_enter;
        }

        // An empty cell (a page without names) gives them nothing to act on;
        // an empty name would stand for the directory itself.
        if (acts_on_cursor_name(key) && cursor_name(shell).empty()) continue;

        switch (key) {
            case key_enter:
                open_command(shell);
                break;
            case 'D':
            case key_alt_d:
                delete_command(shell);
                break;
            case 'E':
                edit_command(shell);
                break;
            case 'I':
                about_command(shell);
                break;
            case 'R':
                rename_command(shell);
                break;
            case 'S':
                size_command(shell);
                break;
            case key_view:
                view_command(shell);
                break;
            case 'W':
                write_command(shell);
                break;
            case key_help:
            case key_f1:
                show_popup_help(shell, 0);
                break;
            case key_alt_c:
                color_dialog(shell);
                shell.redraw = true;
                pc::set_background(shell.config.panel_background);
                paint_main_screen(shell);
                break;
            case key_f2:
                show_popup_help(shell, 15);
                break;
            case key_home:
                shell.page = 1;
                shell.redraw = true;
                break;
            case key_pgup:
                shell.page = shell.page <= 1 ? shell.page_count : shell.page - 1;
                shell.redraw = true;
                break;
            case key_pgdn:
                shell.page = shell.page >= shell.page_count ? 1 : shell.page + 1;
                shell.redraw = true;
                break;
            case key_up:
            case key_down:
            case key_left:
            case key_right:
            case panel_click_key:
                move_cursor(shell, key);
                break;
            default:
                break;
        }

        // A declined quit keeps the page on show.
        if (key == key_esc && confirm_quit(shell) == 'Y') return;
        if (key == key_f3) return;
    }
}
