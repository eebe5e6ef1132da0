#include "shell/panel/panel_cursor.h"

// The listing is the model of the panel: whether the cursor stands on a
// directory comes from its entry, so equal directory and picture colours cannot
// confuse it.
#include <cstdint>

#include "platform/console.h"
#include "shell/panel/file_panel.h"
#include "shell/panel/host_names.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"

namespace {

uint8_t panel_attribute(const ShellConfig& c, bool directory) {
    return color::attribute(directory ? c.directory_color : c.gif_color, c.panel_background);
}

void set_bar_attributes(int x, int y, uint8_t attribute, bool only_when_named, int entry_count) {
    uint8_t cells[panel_cell_width * 2];
    pc::read_cells(x, y, cells);
    if (only_when_named && (entry_count == 0 || cells[0] == ' ')) return;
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

// A cell holds the first cells of a host name; the row above the names holds
// the whole of the one under the bar, on both screen heights (its end, the part
// that tells it from its neighbours, where it is longer than the row).
void paint_whole_name(const ShellConfig& c, const ListingEntry& entry) {
    constexpr int first = 2, width = 78;
    put_text_at(first, whole_name_row, std::string(width, ' '), c.gif_color, c.panel_background);
    if (entry.host_name.empty()) return;
    const std::string shown = cut_from_front(name_cells(entry.host_name), width - 2);
    put_text_at(panel_first_column, whole_name_row, shown,
                entry.kind == EntryKind::directory ? c.directory_color : c.gif_color, c.panel_background);
}

CursorCell main_cell(const Shell& shell) {
    return {shell.cursor_column, shell.cursor_row, shell.cursor_is_directory};
}

void keep_main_cell(Shell& shell, const CursorCell& cell) {
    shell.cursor_column = cell.column;
    shell.cursor_row = cell.row;
    shell.cursor_is_directory = cell.is_directory;
}

}  // namespace

int cell_entry(int page, const CursorCell& cell) {
    int k = (cell.column - panel_first_column) / panel_column_step;
    return (page - 1) * panel_names_per_page + 16 * k + (cell.row - panel_first_row);
}

void highlight_cell(Shell& shell, ListingId listing, int page, int entry_count, CursorCell& cell) {
    const ListingEntry entry = listing_entry(shell.store, listing, cell_entry(page, cell));
    cell.is_directory = entry.kind == EntryKind::directory;
    const auto& c = shell.config;
    if (long_names_shown()) paint_whole_name(c, entry_count > 0 ? entry : ListingEntry{});
    auto attribute = static_cast<uint8_t>(cell.is_directory ? c.directory_color : c.gif_color);
    set_bar_attributes(cell.column, cell.row, attribute, true, entry_count);
}

void unhighlight_cell(const ShellConfig& config, const CursorCell& cell) {
    set_bar_attributes(cell.column, cell.row, panel_attribute(config, cell.is_directory), false, 0);
}

void move_cell(const ShellConfig& config, CursorCell& cell, int key) {
    int column = cell.column;
    int row = cell.row;
    switch (key) {
        case key::left:  // earlier entries fill the page column by column, so the target is never empty
            column -= panel_column_step;
            if (column < 0) column = panel_first_column;
            break;
        case key::right:
            column = std::min(column + panel_column_step, panel_last_column);
            if (first_char_blank(column, row)) column = cell.column;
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
            if (first_char_blank(column, row)) {
                column = cell.column;
                row = cell.row;
            }
            break;
        case panel_click_key: {
            int x = mouse.x / 8 + 1;
            int y = mouse.y / 8 + 1;
            if (long_names_shown()) {
                // A host name may hold spaces and any glyph: the click finds
                // its cell by where it falls, on a cell that shows a name.
                const int k = (x - panel_first_column) / panel_column_step;
                const int start = panel_first_column + k * panel_column_step;
                if (x < panel_first_column || k > 4 || x >= start + panel_bar_width || y < panel_first_row ||
                    y > panel_last_row || first_char_blank(start, y))
                    return;
                column = start;
                row = y;
                break;
            }
            if (valid_name_chars.find(static_cast<char>(char_at(x, y))) == std::string_view::npos) return;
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
    unhighlight_cell(config, cell);
    cell.column = column;
    cell.row = row;
}

int cursor_entry(const Shell& shell) { return cell_entry(shell.page, main_cell(shell)); }

void highlight_cursor(Shell& shell) {
    CursorCell cell = main_cell(shell);
    highlight_cell(shell, ListingId::main, shell.page, shell.entry_count, cell);
    keep_main_cell(shell, cell);
}

void unhighlight_cursor(Shell& shell) { unhighlight_cell(shell.config, main_cell(shell)); }

void move_cursor(Shell& shell, int key) {
    CursorCell cell = main_cell(shell);
    move_cell(shell.config, cell, key);
    keep_main_cell(shell, cell);
}
