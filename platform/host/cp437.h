#pragma once
// Code page 437, the character set of the PC's text screen, against Unicode: every
// byte has a glyph (the control bytes too, as the screen shows them), so no byte
// of a cell ever reaches the terminal as itself.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// The code point the screen shows for a byte; 00h and FFh show as a space.
char32_t cp437_to_unicode(uint8_t byte);
// The same glyph in UTF-8.
std::string_view cp437_utf8(uint8_t byte);
// The byte of a typed character: printable ASCII and the characters of 80h-FFh.
// Nothing for a character that code page 437 lacks, and for control glyphs.
std::optional<uint8_t> unicode_to_cp437(char32_t code_point);

}  // namespace pc
