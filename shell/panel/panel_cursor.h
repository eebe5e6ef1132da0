#pragma once
// The bar on the name under the cursor and the cursor's moves, on the main panel
// and on the file picker's.
#include "shell/panel/file_panel.h"

struct Shell;
struct ShellConfig;

// A cursor cell over a page of a listing: the main panel's lives in the Shell,
// the file picker keeps its own.
struct CursorCell {
    int column = panel_first_column;  // name start: 3, 18, 33, 48 or 63
    int row = panel_first_row;        // 3-18
    bool is_directory = false;
};
// The listing index of a cell on page (from 1).
int cell_entry(int page, const CursorCell& cell);
// The bar on the cell, when the listing has entries and the cell a name; the
// cell's directory flag comes from its entry.
void highlight_cell(Shell& shell, ListingId listing, int page, int entry_count, CursorCell& cell);
void unhighlight_cell(const ShellConfig& config, const CursorCell& cell);
// Up, Down, Left, Right and the panel click: the old cell loses its bar.
void move_cell(const ShellConfig& config, CursorCell& cell, int key);

// The same on the main panel's cursor.
int cursor_entry(const Shell& shell);
void highlight_cursor(Shell& shell);
void unhighlight_cursor(Shell& shell);
void move_cursor(Shell& shell, int key);
