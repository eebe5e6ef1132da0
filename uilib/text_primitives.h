#pragma once
// Text and boxes written straight into the cells of the text screen, and the
// cursor's visibility.
#include <cstdint>
#include <string_view>

// Writes text at (x, y) in fg on bg straight into the cells; x = -1 centres it,
// start column (80 - length) / 2. At most 80 cells; past column 80 it runs on in the
// next row.
void put_text_at(int x, int y, std::string_view text, int fg, int bg);
void hide_cursor(int hide);
// Styles 1 solid, 2 single line, 3 double line; fg >= 16 with style 2 is the raised
// look. x1 = -1 / y1 = -1 centre a box of width x2 / height y2.
void draw_box(int x1, int y1, int x2, int y2, int fg, int bg, int style);
// The screen's last row: 25, or 24 on a screen of 24 rows.
int last_screen_row();
// Where a row that the 80x25 screen has at row stands on this screen, for what
// keeps to a screen's bottom edge (a key bar, a status row): as many rows above
// the last row as on the 80x25 screen.
int row_from_bottom(int row);

namespace uilib_detail {

// Writing a run of characters in one attribute, shared by the library's
// writers: at most 80 characters from (x, y) in reading order, without
// centring; cells before the first or past the last cell of the screen are
// dropped.
void write_text_cells(int x, int y, std::string_view text, uint8_t attribute);

}  // namespace uilib_detail
