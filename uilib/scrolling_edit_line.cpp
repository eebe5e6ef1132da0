/*
 * Edits a string in place under a view that slides along it. Each pass of the loop moves the view
 * to the cursor, repaints the whole field and handles one key, so a key's branch only changes text
 * or index. Esc puts back the copy taken at the start.
 */
#include "uilib/scrolling_edit_line.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/bios/keyboard.h"
#include "platform/console.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/text_primitives.h"

namespace {

constexpr char fill_character = '_';

}  // namespace

bool edit_scrolling_line(std::string& text, size_t max_len, int width, int fg, int bg) {
    const pc::TextInfo info = pc::text_info();
    const int rx = pc::where_x();
    const int ry = pc::where_y();
    // Cells are written in screen coordinates but the cursor moves in window ones: with the window
    // at column 11, cursor column 5 is screen column 15.
    const int anchor_x = info.win_left + rx - 1, anchor_y = info.win_top + ry - 1;
    const uint8_t attribute = color::attribute(fg, bg);
    const auto cells = static_cast<size_t>(std::max(width, 1));
    const std::string original = text;
    size_t index = text.size();
    size_t first = 0;  // the first character in view
    for (;;) {
        // The cursor's cell always in view, the end of the text too when it fits.
        if (index < first) first = index;
        // With 10 cells and index 10, first becomes 1 and the cursor stands in the last cell.
        if (index >= first + cells) first = index - cells + 1;
        std::string shown = text.substr(std::min(first, text.size()), cells);
        // Padding to the full width also wipes characters left by a longer text.
        shown.resize(cells, fill_character);
        uilib_detail::write_text_cells(anchor_x, anchor_y, shown, attribute);
        pc::goto_xy(rx + static_cast<int>(index - first), ry);

        const int key = pc::read_key();
        if (key == key::escape) {
            text = original;
            return false;
        }
        if (key == key::enter) return true;
        if (key == key::backspace) {
            if (index == 0) pc::beep();
            else text.erase(--index, 1);
            continue;
        }
        if (key != 0) {
            if (key < 0x20 || key > 0xFF || text.size() >= max_len) {
                pc::beep();
                continue;
            }
            text.insert(index++, 1, static_cast<char>(key));
            continue;
        }
        // After a zero byte the scan must be read even if unhandled, or the next pass would take
        // it for a typed character.
        switch (key::extended(pc::read_key())) {
            case key::home: index = 0; break;
            case key::end: index = text.size(); break;
            case key::left:
                if (index == 0) pc::beep();
                else --index;
                break;
            case key::right:
                if (index >= text.size()) pc::beep();
                else ++index;
                break;
            case key::del:
                if (index < text.size()) text.erase(index, 1);
                break;
            default:
                pc::beep();
                break;
        }
    }
}
