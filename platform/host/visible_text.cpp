/*
 * Makes text harmless to print by copying it piece by piece, replacing control characters and
 * malformed bytes with visible ASCII. Bytes below 0x80 are settled on their own; the others must
 * first decode as UTF-8.
 */
#include "platform/host/visible_text.h"

#include <cstdint>
#include <cstdio>

namespace pc {
namespace {

// Length of the well-formed UTF-8 sequence at text[at] (2-4), or 0. Overlong
// forms and surrogates count as malformed, so no control can hide in them.
size_t utf8_length(std::string_view text, size_t at, char32_t& code_point) {
    const auto b0 = static_cast<uint8_t>(text[at]);
    size_t n = 0;
    char32_t min = 0;
    // The lead byte gives the length and the smallest value that needs it; C0, C1 and F5 upwards
    // never begin a valid sequence.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        code_point = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        code_point = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        code_point = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (at + n > text.size()) return 0;
    for (size_t i = 1; i < n; ++i) {
        const auto b = static_cast<uint8_t>(text[at + i]);
        if ((b & 0xC0) != 0x80) return 0;
        code_point = (code_point << 6) | (b & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    if (code_point < min || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string visible_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char escaped[12];
    for (size_t at = 0; at < text.size();) {
        const auto b = static_cast<uint8_t>(text[at]);
        // Newline and tab are replaced too: 0x0A + 0x40 is 'J', so a newline shows as ^J.
        if (b < 0x20 || b == 0x7F) {
            out += '^';
            out += static_cast<char>(b == 0x7F ? '?' : b + 0x40);
            ++at;
            continue;
        }
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++at;
            continue;
        }
        char32_t code_point = 0;
        const size_t n = utf8_length(text, at, code_point);
        // Only one byte is consumed, so the next is judged afresh: E2 41 gives \xE2 and then A.
        if (n == 0) {
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            out += escaped;
            ++at;
        } else if (code_point <= 0x9F) {
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(code_point));
            out += escaped;
            at += n;
        } else {
            out.append(text.substr(at, n));
            at += n;
        }
    }
    return out;
}

}  // namespace pc
