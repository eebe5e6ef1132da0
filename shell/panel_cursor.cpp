// The bar on the name under the cursor and the cursor's moves. The listing is the
// model of the panel: whether the cursor stands on a directory comes from its
// entry, so equal directory and picture colours cannot confuse it.
#include <cstdint>

#include "platform/console.h"
#include "shell/file_panel.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"

namespace {

// The colours of a name without the bar. The foreground is chosen as in highlight_cursor, so
// taking the bar away changes only the background.
uint8_t panel_attribute(const Shell& shell, bool directory) {
    const auto& c = shell.config;
    return color::attribute(directory ? c.directory_color : c.gif_color, c.panel_background);
}

// Each cell is a character byte followed by an attribute byte. Only the odd bytes of the first
// panel_bar_width cells change; the text and the remaining cells go back as they were read.
void set_bar_attributes(int x, int y, uint8_t attribute, bool only_when_named, const Shell& shell) {
    uint8_t cells[panel_cell_width * 2];
    pc::read_cells(x, y, cells);
    // A blank first cell means no name stands here, so no bar is drawn. unhighlight_cursor passes
    // false and repaints in either case.
    if (only_when_named && (shell.entry_count == 0 || cells[0] == ' ')) return;
    for (int i = 0; i < panel_bar_width; ++i) cells[i * 2 + 1] = attribute;
    pc::write_cells(x, y, cells);
}

bool first_char_blank(int x, int y) {
    uint8_t cell[2];
    pc::read_cells(x, y, cell);
    return cell[0] == ' ';
}

uint8_t char_at(int x, int y) {
    uint8_t cell[2];
    pc::read_cells(x, y, cell);
    return cell[0];
}

}  // namespace

// Index from 0 in the main listing, counted down each column of 16 rows. On page 2, second column,
// third row it is panel_names_per_page + 16 + 2.
int cursor_entry(const Shell& shell) {
    int k = (shell.cursor_column - panel_first_column) / panel_column_step;
    return (shell.page - 1) * panel_names_per_page + 16 * k + (shell.cursor_row - panel_first_row);
}

void highlight_cursor(Shell& shell) {
    // The kind is kept in the shell because unhighlight_cursor later picks the colour from it
    // without looking at the listing.
    shell.cursor_is_directory = listing_entry(shell.store, ListingId::main, cursor_entry(shell)).kind == EntryKind::directory;
    const auto& c = shell.config;
    auto attribute = static_cast<uint8_t>(shell.cursor_is_directory ? c.directory_color : c.gif_color);
    set_bar_attributes(shell.cursor_column, shell.cursor_row, attribute, true, shell);
}

void unhighlight_cursor(Shell& shell) {
    set_bar_attributes(shell.cursor_column, shell.cursor_row, panel_attribute(shell, shell.cursor_is_directory), false, shell);
}

// Works on copies of the position, so a return from the switch leaves cursor and bar untouched.
// The bar at the new place is not drawn here; that takes a call of highlight_cursor.
void move_cursor(Shell& shell, int key) {
    int column = shell.cursor_column;
    int row = shell.cursor_row;
    switch (key) {
        case key::left:  // earlier entries fill the page column by column, so the target is never empty
            column -= panel_column_step;
            if (column < 0) column = panel_first_column;
            break;
        case key::right:
            column = std::min(column + panel_column_step, panel_last_column);
            if (first_char_blank(column, row)) column = shell.cursor_column;
            break;
        case key::up:
            if (--row < panel_first_row) {
                if (column - panel_column_step >= 0) {
                    column -= panel_column_step;
                    row = panel_last_row;
                } else {
                    row = panel_first_row;
                }
            }
            break;
        case key::down:
            if (++row > panel_last_row) {
                if (column + panel_column_step <= panel_last_column) {
                    column += panel_column_step;
                    row = panel_first_row;
                } else {
                    row = panel_last_row;
                }
            }
            // A step down may have changed the column too, so both values are put back.
            if (first_char_blank(column, row)) {
                column = shell.cursor_column;
                row = shell.cursor_row;
            }
            break;
        case panel_click_key: {
            // Mouse positions count from 0 in units of 8 to a cell, screen cells from 1: mouse.x
            // 16 gives column 3.
            int x = mouse.x / 8 + 1;
            int y = mouse.y / 8 + 1;
            if (valid_name_chars.find(static_cast<char>(char_at(x, y))) == std::string_view::npos) return;
            // Walks back to the first character of the clicked name, stopping after a blank or a
            // tag mark, or at column 1.
            while (x > 1) {
                uint8_t left = char_at(x - 1, y);
                if (left == ' ' || left == tag_mark) break;
                --x;
            }
            column = x;
            row = y;
            break;
        }
        default:
            return;
    }
    // Has to come before the new position is stored, since it repaints the cells at the old one.
    unhighlight_cursor(shell);
    shell.cursor_column = column;
    shell.cursor_row = row;
}
