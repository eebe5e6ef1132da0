#include "shell/comments/comment_on_screen.h"

#include <string>

#include "platform/console.h"

void write_comment_text(std::string_view bytes, comment_text::Encoding encoding) {
    const std::string cells = comment_text::screen_cells(bytes, encoding);
    // The console's LF only moves down; a CR before each one goes back to the left
    // first, which changes nothing after a CR that is already there.
    std::string shown;
    shown.reserve(cells.size() + cells.size() / 8);
    for (char byte : cells) {
        if (byte == '\n') shown += '\r';
        shown += byte;
    }
    pc::write_text(shown);
}
