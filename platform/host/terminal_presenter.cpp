#include "platform/host/terminal_presenter.h"

#include <cstdlib>
#include <cstring>


namespace pc {
namespace {

// The BIOS cursor's scan lines as the terminal's shape: 1 a blinking block,
// 3 a blinking underline (the PC's cursor blinks). Lines up to 7 are counted in
// the 8-line cell of the colour adapters, higher ones in the VGA's 16; a cursor
// of at most a quarter of the cell is an underline.
int cursor_shape(const BiosData& screen) {
    int start = screen.cursor_start & 0x1F, end = screen.cursor_end & 0x1F;
    int cell = end < 8 ? 8 : 16;
    return (end - start + 1) * 4 <= cell ? 3 : 1;
}

}  // namespace

void append_cursor_move(std::string& s, int col, int row) {
    s += "\x1b[";
    s += std::to_string(row + 1);
    s += ';';
    s += std::to_string(col + 1);
    s += 'H';
}

void TerminalPresenter::append_colours(std::string& s, uint8_t attribute) const {
    append_colour_sgr(s, colours_, attribute);
}

void TerminalPresenter::present(const BiosData& screen) {
    bool visible = !(screen.cursor_start & 0x20) && (screen.cursor_start & 0x1F) <= (screen.cursor_end & 0x1F);
    if (valid_ && screen.generation == generation_ && screen.cursor_col == cursor_col_ &&
        screen.cursor_row == cursor_row_ && visible == cursor_visible_ &&
        (!visible || cursor_shape(screen) == cursor_shape_) &&
        std::memcmp(shown_.data(), screen.cells, screen_bytes) == 0)
        return;

    std::string out;
    int at_col = -1, at_row = -1;  // where the terminal's cursor stands, -1 unknown
    int attribute = -1;            // colours in force, -1 unknown
    bool line_drawing = false;     // the terminal's G0 holds the line-drawing set
    for (int row = 0; row < text_screen_rows(screen); ++row) {
        for (int col = 0; col < screen_columns; ++col) {
            size_t i = static_cast<size_t>(row * screen_columns + col) * 2;
            uint8_t ch = screen.cells[i], attr = screen.cells[i + 1];
            if (valid_ && shown_[i] == ch && shown_[i + 1] == attr) continue;
            if (out.empty()) out += "\x1b[?25l";  // no cursor flickering over the drawing
            if (at_col != col || at_row != row) append_cursor_move(out, origin_.column + col, origin_.row + row);
            // Only the colour bits count: blink changes nothing on the terminal.
            if (attribute < 0 || (attribute & 0x7F) != (attr & 0x7F)) {
                append_colours(out, attr);
                attribute = attr;
            }
            charset_.append_cell(out, ch, line_drawing);
            shown_[i] = ch;
            shown_[i + 1] = attr;
            at_col = col + 1;
            at_row = row;
            if (at_col >= screen_columns) at_col = -1;  // without autowrap it stays put
        }
    }
    TerminalCharset::end_line_drawing(out, line_drawing);
    bool redrew = !out.empty();
    valid_ = true;
    if (visible) {
        if (int shape = cursor_shape(screen); shape != cursor_shape_) {
            out += "\x1b[";
            out += std::to_string(shape);
            out += " q";
            cursor_shape_ = shape;
        }
        if (redrew || !cursor_visible_ || screen.cursor_col != cursor_col_ || screen.cursor_row != cursor_row_) {
            append_cursor_move(out, origin_.column + screen.cursor_col, origin_.row + screen.cursor_row);
            out += "\x1b[?25h";
        }
    } else if (cursor_visible_ && !redrew) {
        out += "\x1b[?25l";
    }
    cursor_col_ = screen.cursor_col;
    cursor_row_ = screen.cursor_row;
    cursor_visible_ = visible;
    generation_ = screen.generation;
    if (!out.empty()) out_.write(out);
}

void TerminalPresenter::set_origin(ScreenOrigin origin) {
    if (origin == origin_) return;
    origin_ = origin;
    invalidate();
}

void TerminalPresenter::invalidate() {
    valid_ = false;
    cursor_visible_ = false;
    cursor_shape_ = -1;
}

}  // namespace pc

