#include "platform/host/console_text.h"

#include <cstdint>

#include "platform/host/cp437.h"

namespace pc {

std::string console_text(std::string_view cp437_text, ConsoleLineEnds ends) {
    std::string shown;
    shown.reserve(cp437_text.size());
    for (size_t i = 0; i < cp437_text.size(); ++i) {
        const char c = cp437_text[i];
        const auto byte = static_cast<uint8_t>(c);
        if (c == '\a') continue;
        if (c == '\r' && ends == ConsoleLineEnds::stream) {
            // The line ends at its LF; a lone CR (a prompt put back to its
            // start) has nothing to say in a file.
            continue;
        }
        if (c == '\b' && ends == ConsoleLineEnds::stream) continue;
        if (c == '\r' || c == '\n' || c == '\b' || c == '\t' || (byte >= 0x20 && byte < 0x7f)) shown += c;
        else shown += cp437_utf8(byte);
    }
    return shown;
}

}  // namespace pc
