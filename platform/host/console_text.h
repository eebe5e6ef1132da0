#pragma once
// What a program writes at the console's cursor, on its way to the user's own
// screen or an error stream instead of the emulated screen: the bytes are code
// page 437 and the console's control characters, so each becomes what the PC's
// screen showed for it, and no byte reaches the terminal as a command.
#include <string>
#include <string_view>

#include "platform/host/terminal_charset.h"

namespace pc {

enum class ConsoleLineEnds {
    terminal,  // CR, LF and BS move the terminal's cursor as they moved the PC's
    stream,    // a file or pipe: CR LF and a lone LF end a line as "\n"
};

// BEL is left out (the PC's beep rings it); TAB passes; every other byte is
// its code page 437 glyph in the charset (a stream's without the line-drawing set).
std::string console_text(std::string_view cp437_text, ConsoleLineEnds ends,
                         const TerminalCharset& charset = utf8_charset());

}  // namespace pc
