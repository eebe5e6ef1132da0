/*
 * Answers for the PC's code page through the host's CP437 conversion.
 */
#include "platform/dos/dos_code_page.h"

#include "platform/host/cp437.h"

namespace pc::dos {

std::string_view code_page_glyph(uint8_t byte) { return pc::cp437_utf8(byte); }

}  // namespace pc::dos
