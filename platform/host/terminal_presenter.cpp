#include "platform/host/terminal_presenter.h"

#include <cstdlib>
#include <cstring>

#include "platform/host/cp437.h"

namespace pc {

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
        std::memcmp(shown_.data(), screen.cells, screen_bytes) == 0)
        return;

    std::string out;
    int at_col = -1, at_row = -1;  // where the terminal's cursor stands, -1 unknown
    int attribute = -1;            // colours in force, -1 unknown
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_columns; ++col) {
            size_t i = static_cast<size_t>(row * screen_columns + col) * 2;
            uint8_t ch = screen.cells[i], attr = screen.cells[i + 1];
            if (valid_ && shown_[i] == ch && shown_[i + 1] == attr) continue;
            if (out.empty()) out += "\x1b[?25l";  // no cursor flickering over the drawing
            if (at_col != col || at_row != row) append_cursor_move(out, col, row);
            // Only the colour bits count: blink changes nothing on the terminal.
            if (attribute < 0 || (attribute & 0x7F) != (attr & 0x7F)) {
                append_colours(out, attr);
                attribute = attr;
            }
            out += cp437_utf8(ch);
            shown_[i] = ch;
            shown_[i + 1] = attr;
            at_col = col + 1;
            at_row = row;
            if (at_col >= screen_columns) at_col = -1;  // without autowrap it stays put
        }
    }
    bool redrew = !out.empty();
    valid_ = true;
    if (visible) {
        if (redrew || !cursor_visible_ || screen.cursor_col != cursor_col_ || screen.cursor_row != cursor_row_) {
            append_cursor_move(out, screen.cursor_col, screen.cursor_row);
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

void TerminalPresenter::invalidate() {
    valid_ = false;
    cursor_visible_ = false;
}

}  // namespace pc

