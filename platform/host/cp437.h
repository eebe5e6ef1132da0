#pragma once
// Code page 437, the character set of the PC's text screen, against Unicode: every
// byte has a glyph (the control bytes too, as the screen shows them), so no byte
// of a cell ever reaches the terminal as itself.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The byte that stands for a character code page 437 lacks: the filled square,
// as a font shows a missing glyph.
constexpr uint8_t missing_glyph = 0xFE;

// The code point the screen shows for a byte; 00h and FFh show as a space.
char32_t cp437_to_unicode(uint8_t byte);
// The same glyph in UTF-8.
std::string_view cp437_utf8(uint8_t byte);
// A code point's UTF-8 (up to U+10FFFF).
std::string utf8_of(char32_t code_point);
// The byte of a typed character: printable ASCII and the characters of 80h-FFh.
// Nothing for a character that code page 437 lacks, and for control glyphs.
std::optional<uint8_t> unicode_to_cp437(char32_t code_point);

}  // namespace pc
