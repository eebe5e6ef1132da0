#pragma once
// The code page of the PC (437; int 21h function 66h reports it): the
// character set its text screen shows. Text of the PC that leaves it for the
// host (a trace on the error stream) carries each character as the UTF-8 of
// the glyph the screen shows for it, so no byte of it reaches a terminal as a
// command.
#include <cstdint>
#include <string_view>

namespace pc::dos {

// The UTF-8 of the glyph the screen shows for a byte of the code page.
std::string_view code_page_glyph(uint8_t byte);

}  // namespace pc::dos
