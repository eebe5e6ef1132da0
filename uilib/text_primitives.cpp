#include "uilib/text_primitives.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/hardware/text_screen.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

// A frame cell goes on the screen only when it lies on it: a box that a caller
// places partly off the screen loses those cells instead of wrapping into the
// neighbouring row.
void frame_cell(int x, int y, uint8_t character, uint8_t attribute) {
    if (x < 1 || x > pc::screen_columns || y < 1 || y > pc::screen_rows) return;
    const uint8_t pair[2] = {character, attribute};
    pc::write_cells(x, y, pair);
}

void frame_row(int x1, int x2, int y, uint8_t character, uint8_t attribute) {
    for (int x = x1; x <= x2; ++x) frame_cell(x, y, character, attribute);
}

void frame_column(int x, int y1, int y2, uint8_t character, uint8_t attribute) {
    for (int y = y1; y <= y2; ++y) frame_cell(x, y, character, attribute);
}

struct FrameGlyphs {
    uint8_t top, bottom, side, top_left, bottom_left, top_right, bottom_right;
    bool corners;
};

}  // namespace

namespace uilib_detail {

void write_text_cells(int x, int y, std::string_view text, uint8_t attribute) {
    if (text.size() > static_cast<size_t>(pc::screen_columns)) text = text.substr(0, pc::screen_columns);
    // Work in the linear cell index so that a text running past column 80 goes
    // on in the next row, and cells before the first or after the last cell of
    // the screen are dropped.
    long start = static_cast<long>(y - 1) * pc::screen_columns + (x - 1);
    size_t skip = 0;
    if (start < 0) {
        skip = static_cast<size_t>(-start);
        if (skip >= text.size()) return;
        start = 0;
    }
    const long screen_cells = static_cast<long>(pc::screen_columns) * pc::screen_rows;
    if (start >= screen_cells) return;
    size_t count = std::min(text.size() - skip, static_cast<size_t>(screen_cells - start));
    if (count == 0) return;
    std::vector<uint8_t> pairs(count * 2);
    for (size_t i = 0; i < count; ++i) {
        pairs[2 * i] = static_cast<uint8_t>(text[skip + i]);
        pairs[2 * i + 1] = attribute;
    }
    pc::write_cells(static_cast<int>(start % pc::screen_columns) + 1, static_cast<int>(start / pc::screen_columns) + 1,
                    pairs);
}

}  // namespace uilib_detail

void put_text_at(int x, int y, std::string_view text, int fg, int bg) {
    if (text.size() > static_cast<size_t>(pc::screen_columns)) text = text.substr(0, pc::screen_columns);
    // A centred text of 79 or 80 characters would start in column 0, that is in
    // the last cell of the row above; it starts in column 1 instead.
    if (x == -1) x = std::max(1, (pc::screen_columns - static_cast<int>(text.size())) / 2);
    uilib_detail::write_text_cells(x, y, text, color::attribute(fg, bg));
}

int last_screen_row() { return pc::text_screen_rows(); }

int row_from_bottom(int row) { return row - pc::screen_rows + last_screen_row(); }

void hide_cursor(int hide) {
    uint8_t start = 0;
    uint8_t end = 0;
    pc::read_cursor_shape(pc::video_page(), start, end);
    if (hide != 0)
        start = static_cast<uint8_t>(start | 0x20);
    else
        start = static_cast<uint8_t>(start & ~0x20);
    pc::write_cursor_shape(start, end);
}

void draw_box(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
    if (x1 == -1) {
        const int width = x2;
        x1 = (pc::screen_columns - width) / 2;
        x2 = x1 + width - 1;
    }
    if (y1 == -1) {
        const int height = y2;
        // Centred as on the 80x25 screen: callers write into such a box by row
        // number, and it lies well inside a screen of 24 rows too.
        y1 = (pc::screen_rows - height) / 2;
        y2 = y1 + height - 1;
    }

    const int frame_style = style & 0xFF;
    if (frame_style >= 1 && frame_style <= 3) {
        static constexpr FrameGlyphs glyphs[3] = {
            {0xDF, 0xDC, 0xDB, 0, 0, 0, 0, false},
            {0xC4, 0xC4, 0xB3, 0xDA, 0xC0, 0xBF, 0xD9, true},
            {0xCD, 0xCD, 0xBA, 0xC9, 0xC8, 0xBB, 0xBC, true},
        };
        const FrameGlyphs& g = glyphs[frame_style - 1];
        const bool raised = frame_style == 2 && fg >= color::raised;
        // The raised look lights the box from the top left: shadowed edges black,
        // lit edges white.
        const uint8_t shade = raised ? color::attribute(color::black, bg) : color::attribute(fg, bg);
        const uint8_t light = raised ? color::attribute(color::white, bg) : color::attribute(fg, bg);
        frame_row(x1, x2, y1, g.top, shade);
        frame_row(x1, x2, y2, g.bottom, light);
        frame_column(x1, y1, y2, g.side, shade);
        frame_column(x2, y1, y2, g.side, light);
        if (g.corners) {
            frame_cell(x1, y1, g.top_left, shade);
            frame_cell(x1, y2, g.bottom_left, shade);
            frame_cell(x2, y1, g.top_right, light);
            frame_cell(x2, y2, g.bottom_right, light);
        }
    }

    const uint8_t interior = fg >= color::raised ? color::attribute(color::black, bg) : color::attribute(fg, bg);
    pc::set_attribute(interior);
    // Only the part of the interior that lies on the screen is cleared; a box too
    // small to have an interior clears nothing (an ignored window would otherwise
    // leave the previous one to be cleared).
    const int left = std::max(x1 + 1, 1);
    const int top = std::max(y1 + 1, 1);
    const int right = std::min(x2 - 1, pc::screen_columns);
    const int bottom = std::min(y2 - 1, pc::screen_rows);
    if (left <= right && top <= bottom) {
        pc::set_window(left, top, right, bottom);
        pc::clear_window();
    }
    pc::set_whole_screen_window();
}
