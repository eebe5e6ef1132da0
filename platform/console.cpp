/*
 * Keeps a PC text console directly in the BIOS data area: characters and attributes go into its
 * cell array and the cursor into its row and column bytes, while the window, the current attribute
 * and the beep count live in one file-wide state. Window and cell coordinates are absolute and
 * 1-based inside, the BIOS cursor is 0-based, and the public cursor calls convert to
 * window-relative values. Functions that change cells, cursor position or cursor shape finish with
 * screen_changed(), so the display is told only once the memory is consistent.
 */
#include "platform/console.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "platform/hardware/text_screen.h"

namespace pc {
namespace {

constexpr uint8_t boot_attribute = 7;

struct ConsoleState {
    // Evaluated each time a ConsoleState is made, so bottom holds the height of that moment and
    // does not follow a later change by itself.
    int left = 1, top = 1, right = screen_columns, bottom = text_screen_rows();
    uint8_t attribute = boot_attribute;
    int beeps = 0;
};

ConsoleState state;

// Two bytes a cell, character first, then attribute: with 80 columns, cell(3, 2) is at offset 160
// + 4 = 164. There is no range check, so callers must pass a position on the screen.
uint8_t* cell(int x, int y) { return &bios().cells[(y - 1) * screen_columns * 2 + (x - 1) * 2]; }

// Absolute 1-based cursor.
int cursor_x() { return bios().cursor_col + 1; }
int cursor_y() { return bios().cursor_row + 1; }
void set_cursor(int x, int y) {
    bios().cursor_col = static_cast<uint8_t>(x - 1);
    bios().cursor_row = static_cast<uint8_t>(y - 1);
}

void fill_row(int y, int left, int right, uint8_t attribute) {
    for (int x = left; x <= right; ++x) {
        cell(x, y)[0] = ' ';
        cell(x, y)[1] = attribute;
    }
}

// Copies rows from the top down, so each row is read before it is overwritten. Columns outside the
// window stay put, and a window of one row is merely blanked.
void scroll_window_up() {
    int width_bytes = (state.right - state.left + 1) * 2;
    for (int y = state.top; y < state.bottom; ++y) std::memmove(cell(state.left, y), cell(state.left, y + 1), width_bytes);
    fill_row(state.bottom, state.left, state.right, state.attribute);
}

bool rect_on_screen(int left, int top, int right, int bottom) {
    return left >= 1 && top >= 1 && right <= screen_columns && bottom <= screen_rows && left <= right && top <= bottom;
}

// Call only after rect_on_screen() has accepted the rectangle: a reversed one gives a negative
// width or height, which becomes huge as size_t.
size_t rect_bytes(int left, int top, int right, int bottom) {
    return static_cast<size_t>(right - left + 1) * static_cast<size_t>(bottom - top + 1) * 2;
}

}  // namespace

TextInfo text_info() {
    TextInfo info{};
    info.win_left = state.left;
    info.win_top = state.top;
    info.win_right = state.right;
    info.win_bottom = state.bottom;
    info.attribute = state.attribute;
    info.normal_attribute = boot_attribute;
    info.video_mode = bios().video_mode;
    info.screen_height = text_screen_rows();
    info.screen_width = screen_columns;
    info.cursor_x = where_x();
    info.cursor_y = where_y();
    return info;
}

void set_window(int left, int top, int right, int bottom) {
    if (!rect_on_screen(left, top, right, bottom)) return;
    state.left = left;
    state.top = top;
    state.right = right;
    state.bottom = bottom;
    set_cursor(left, top);
    screen_changed();
}

void set_whole_screen_window() { set_window(1, 1, screen_columns, text_screen_rows()); }

void clear_window() {
    for (int y = state.top; y <= state.bottom; ++y) fill_row(y, state.left, state.right, state.attribute);
    set_cursor(state.left, state.top);
    screen_changed();
}

void set_attribute(uint8_t attribute) { state.attribute = attribute; }
// Each setter replaces one half of the byte: foreground 4 turns 0x1F into 0x14, then background 2
// makes it 0x24.
void set_foreground(int fg) { state.attribute = static_cast<uint8_t>((state.attribute & 0xF0) | (fg & 0x0F)); }
void set_background(int bg) { state.attribute = static_cast<uint8_t>((state.attribute & 0x0F) | ((bg & 0x0F) << 4)); }

void goto_xy(int x, int y) {
    if (x < 1 || y < 1 || x > state.right - state.left + 1 || y > state.bottom - state.top + 1) return;
    set_cursor(state.left + x - 1, state.top + y - 1);
    screen_changed();
}

// Falls outside the window's range when the cursor does: absolute column 5 with the window
// starting at 10 gives -4.
int where_x() { return cursor_x() - state.left + 1; }
int where_y() { return cursor_y() - state.top + 1; }

void write_complaint(std::string_view text) {
    write_text(text);
    note_complaint(text);
}

void write_text(std::string_view text) {
    const bool streamed = stream_console_text(text);
    // The loop works on local copies; the BIOS cursor is updated once, after the last character.
    int x = cursor_x(), y = cursor_y();
    // A cursor that another window left outside this one starts at the window's corner.
    if (x < state.left || x > state.right || y < state.top || y > state.bottom) {
        x = state.left;
        y = state.top;
    }
    // Leaves the column alone, so a lone LF continues below the same column; only CR or a wrap
    // returns to the left edge.
    auto line_feed = [&] {
        if (y < state.bottom) ++y;
        else scroll_window_up();
    };
    for (char ch : text) {
        switch (ch) {
        case '\r': x = state.left; break;
        case '\n': line_feed(); break;
        // Moves back without erasing, and stops at the window's left edge.
        case '\b':
            if (x > state.left) --x;
            break;
        case '\a': beep(); break;
        default:
            cell(x, y)[0] = static_cast<uint8_t>(ch);
            cell(x, y)[1] = state.attribute;
            // Wraps as soon as the last column is filled, so a character in the window's bottom
            // right cell scrolls at once.
            if (++x > state.right) {
                x = state.left;
                line_feed();
            }
        }
    }
    set_cursor(x, y);
    screen_changed();
    if (streamed) screen_text_streamed();
}

bool save_rect(int left, int top, int right, int bottom, std::span<uint8_t> buffer) {
    // The size is computed only for a valid rectangle, because || stops at the first failure.
    if (!rect_on_screen(left, top, right, bottom) || buffer.size() < rect_bytes(left, top, right, bottom)) return false;
    size_t width = static_cast<size_t>(right - left + 1) * 2;
    uint8_t* out = buffer.data();
    for (int y = top; y <= bottom; ++y, out += width) std::memcpy(out, cell(left, y), width);
    return true;
}

bool restore_rect(int left, int top, int right, int bottom, std::span<const uint8_t> buffer) {
    if (!rect_on_screen(left, top, right, bottom) || buffer.size() < rect_bytes(left, top, right, bottom)) return false;
    size_t width = static_cast<size_t>(right - left + 1) * 2;
    const uint8_t* in = buffer.data();
    for (int y = top; y <= bottom; ++y, in += width) std::memcpy(cell(left, y), in, width);
    screen_changed();
    return true;
}

namespace {
// Byte offset of a cell, or -1 when it is not on the screen.
long cell_offset(int x, int y) {
    if (x < 1 || y < 1 || x > screen_columns || y > screen_rows) return -1;
    return (static_cast<long>(y) - 1) * screen_columns * 2 + (static_cast<long>(x) - 1) * 2;
}
}  // namespace

void write_cells(int x, int y, std::span<const uint8_t> pairs) {
    long offset = cell_offset(x, y);
    if (offset < 0) return;
    size_t room = static_cast<size_t>(screen_bytes - offset);
    // Rounds down to whole pairs, so 7 bytes count as 6, then clips at the end of the screen.
    size_t count = std::min(pairs.size() / 2 * 2, room);
    std::memcpy(&bios().cells[offset], pairs.data(), count);
    screen_changed();
}

void read_cells(int x, int y, std::span<uint8_t> out) {
    // Cleared first, so that bytes past the screen's end, an odd last byte, or everything when the
    // start is off the screen read as 0.
    std::fill(out.begin(), out.end(), uint8_t{0});
    long offset = cell_offset(x, y);
    if (offset < 0) return;
    size_t room = static_cast<size_t>(screen_bytes - offset);
    std::memcpy(out.data(), &bios().cells[offset], std::min(out.size() / 2 * 2, room));
}

int video_page() { return bios().active_page; }

// One shape serves all pages, so the page is ignored.
void read_cursor_shape(int /*page*/, uint8_t& start, uint8_t& end) {
    start = bios().cursor_start;
    end = bios().cursor_end;
}

void write_cursor_shape(uint8_t start, uint8_t end) {
    bios().cursor_start = start;
    bios().cursor_end = end;
    screen_changed();
}

void beep() {
    ++state.beeps;
    ring_bell();
}

int beep_count() { return state.beeps; }

// Building a fresh state measures the screen height again; the cells and the BIOS cursor are not
// touched.
void reset_console() { state = ConsoleState{}; }

}  // namespace pc
