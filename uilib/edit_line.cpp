#include "uilib/edit_line.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/bios/keyboard.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/text_primitives.h"
#include "uilib/textui.h"

namespace {

constexpr char fill_character = '_';

// The field on the screen: its anchor cell (absolute) and the window-relative
// position of that cell, for moving the cursor.
struct Field {
    int anchor_x, anchor_y;      // absolute, for the cell writes
    int relative_x, relative_y;  // window-relative, for the cursor
    uint8_t attribute;

    void show(std::string_view text) const { uilib_detail::write_text_cells(anchor_x, anchor_y, text, attribute); }
    // The text and one fill cell after it, which blanks the cell the text has
    // just given up; like every write, no more than 80 cells from the anchor.
    void show_shortened(std::string_view text) const {
        show(text);
        if (text.size() < 80) show_at(text.size(), fill_character);
    }
    void show_at(size_t index, char character) const {
        const char cell[1] = {character};
        uilib_detail::write_text_cells(anchor_x + static_cast<int>(index), anchor_y, std::string_view(cell, 1),
                                       attribute);
    }
    void place_cursor(size_t index) const { pc::goto_xy(relative_x + static_cast<int>(index), relative_y); }
};

}  // namespace

int edit_line(std::string& text, int max_len, std::string_view allowed, int fg, int bg) {
    const pc::TextInfo info = pc::text_info();
    const int rx = pc::where_x();
    const int ry = pc::where_y();
    const Field field{info.win_left + rx - 1, info.win_top + ry - 1, rx, ry, color::attribute(fg, bg)};
    // A text that arrives longer than the field is shown and kept, but nothing
    // makes it longer.
    const size_t limit = max_len > 0 ? static_cast<size_t>(max_len) : 0;
    auto is_allowed = [&](int key) { return allowed.find(static_cast<char>(key)) != std::string_view::npos; };

    field.show(text);
    size_t index = 0;
    field.place_cursor(index);

    for (;;) {
        const int key = pc::read_key();
        if (key == key::escape) {
            text.assign(1, static_cast<char>(key::escape));
            return 0;
        }
        if (key != 0) {
            if (!is_allowed(key)) {
                pc::beep();
                if (key == key::enter) return 0;
                continue;
            }
            if (key == key::enter) return 0;
            if (key == key::backspace) {
                if (index == 0) {
                    pc::beep();
                    continue;
                }
                text.erase(index - 1, 1);
                field.show_shortened(text);
                --index;
            } else if (index >= limit) {
                pc::beep();
                continue;
            } else {
                if (index < text.size())
                    text[index] = static_cast<char>(key);
                else
                    text.push_back(static_cast<char>(key));
                field.show_at(index, static_cast<char>(key));
                ++index;
            }
            field.place_cursor(index);
            continue;
        }

        const int extended = key::extended(pc::read_key());
        switch (extended) {
            case key::home:
                index = 0;
                break;
            case key::end:
                index = text.size();
                break;
            case key::left:
                if (index == 0)
                    pc::beep();
                else
                    --index;
                break;
            case key::right:
                if (index >= limit) {
                    pc::beep();
                } else {
                    // The cell past the end already shows the fill character, so
                    // the text takes it on.
                    if (index == text.size()) text.push_back(fill_character);
                    ++index;
                }
                break;
            case key::ins:
                if (index < text.size() && text.size() < limit) {
                    text.insert(index, 1, fill_character);
                    field.show(text);
                }
                break;
            case key::del:
                if (index < text.size()) {
                    text.erase(index, 1);
                    field.show_shortened(text);
                }
                break;
            default:
                return extended;
        }
        field.place_cursor(index);
    }
}
