#include "shell/comment_on_screen.h"

#include <string>

#include "platform/console.h"

void write_comment_text(std::string_view bytes) {
    // The console's LF only moves down; a CR before each one goes back to the left
    // first, which changes nothing after a CR that is already there.
    std::string shown;
    shown.reserve(bytes.size() + bytes.size() / 8);
    for (char byte : bytes) {
        if (byte == '\n') shown += '\r';
        shown += byte;
    }
    pc::write_text(shown);
}
