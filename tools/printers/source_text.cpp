/*
 * Turns source bytes into printable ASCII one by one, so a two-byte UTF-8 character becomes two
 * escapes.
 */
#include "tools/printers/source_text.h"

#include <cstdio>

bool is_printable_ascii(char c) { return c >= 0x20 && c <= 0x7E; }

std::string byte_name(char c) {
    char name[16];
    // The cast keeps a negative char from widening to 0xFFFFFFE9 instead of 0xE9.
    std::snprintf(name, sizeof name, "byte 0x%02X", static_cast<unsigned char>(c));
    return name;
}

std::string shown_text(std::string_view text) {
    std::string shown = "\"";
    for (const char c : text) {
        if (is_printable_ascii(c)) {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            shown += escaped;
        }
    }
    return shown + "\"";
}
