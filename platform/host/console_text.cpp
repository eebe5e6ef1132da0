#include "platform/host/console_text.h"

#include <cstdint>

#include "platform/host/cp437.h"

namespace pc {

std::string console_text(std::string_view cp437_text, ConsoleLineEnds ends, const TerminalCharset& charset) {
    const bool terminal = ends == ConsoleLineEnds::terminal;
    std::string shown;
    shown.reserve(cp437_text.size());
    bool line_drawing = false;
    for (size_t i = 0; i < cp437_text.size(); ++i) {
        const char c = cp437_text[i];
        const auto byte = static_cast<uint8_t>(c);
        if (c == '\a') continue;
        if (c == '\r' && !terminal) {
            // The line ends at its LF; a lone CR (a prompt put back to its
            // start) has nothing to say in a file.
            continue;
        }
        if (c == '\b' && !terminal) continue;
        if (c == '\r' || c == '\n' || c == '\b' || c == '\t') shown += c;
        else if (terminal) charset.append_cell(shown, byte, line_drawing);
        else shown += cp437_utf8(byte);
    }
    if (!terminal) return charset.text(shown);
    TerminalCharset::end_line_drawing(shown, line_drawing);
    return shown;
}

}  // namespace pc
