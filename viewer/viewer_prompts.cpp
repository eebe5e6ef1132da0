/*
 * Reads typed text key by key and makes a ViewRequest of it when the command line named no
 * picture. The name is taken as a whole line, blanks included, while the delay is the first word
 * of a second line, passed through decimal_value. An empty name shows the usage and gives no
 * request.
 */
#include "viewer/viewer_prompts.h"

#include "platform/console.h"
#include "platform/bios/keyboard.h"
#include "uilib/key_codes.h"

namespace lumarex {

std::string read_console_line(size_t max_chars) {
    std::string line;
    for (;;) {
        const int key = pc::read_key();
        if (key == 0) {
            pc::read_key();  // the scan code of an extended key, which a line does not take
        } else if (key == key::enter || key == '\n') {
            // As DOS's line input does: Enter takes the cursor back to the line's start.
            pc::write_text("\r");
            return line;
        } else if (key == key::backspace) {
            if (!line.empty()) {
                line.pop_back();
                const int x = pc::where_x();
                const int y = pc::where_y();
                // In column 1 there is no cell to the left to blank, so only the line loses its
                // character.
                if (x > 1) {
                    pc::goto_xy(x - 1, y);
                    pc::write_text(" ");
                    pc::goto_xy(x - 1, y);
                }
            }
        } else if (key >= ' ' && line.size() < max_chars) {
            // Other control keys are dropped, and once the line is full further characters are
            // neither stored nor echoed.
            line.push_back(static_cast<char>(key));
            pc::write_text(std::string(1, static_cast<char>(key)));
        }
    }
}

std::string read_console_word(size_t max_chars) {
    // Up to 80 characters are read whatever max_chars is, so leading blanks do not use up the
    // word's length.
    const std::string line = read_console_line(80);
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    const size_t end = line.find_first_of(" \t", start);
    // With max_chars 9, "  1234567890" starts at 2 and ends at 12; the end is cut to 11, which
    // leaves nine characters.
    return line.substr(start, std::min(end == std::string::npos ? line.size() : end, start + max_chars) - start);
}

namespace {

constexpr size_t longest_typed_name = 79;
constexpr size_t longest_typed_delay = 9;

}  // namespace

std::optional<ViewRequest> ask_for_request() {
    pc::clear_window();
    pc::write_text("Enter GIF to display or press <ENTER> for help ");
    ViewRequest request;
    request.picture = read_console_line(longest_typed_name);
    if (request.picture.empty()) {
        pc::write_text("You must type in the name of the GIF and the delay time");
        pc::write_text("\r\n\nFor Example: LUMAREX TEST.GIF 10");
        pc::write_text("\r\n\nThis will display the image TEST.GIF for 10 seconds");
        return std::nullopt;
    }
    pc::write_text("\r\nEnter amount of time to pause: ");
    // An answer without a number gives 0, which lumarex_main treats as waiting for keys.
    request.delay_seconds = decimal_value(read_console_word(longest_typed_delay));
    return request;
}

}  // namespace lumarex
