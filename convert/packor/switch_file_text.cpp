/*
 * Reads unsigned decimal numbers from a stream one character at a time and reports which character
 * ended the number. The script variant builds on the plain one and reduces that character to the
 * few cases its caller branches on.
 */
#include "convert/packor/switch_file_text.h"

#include "convert/common/conversion_files.h"
#include "convert/common/library_object.h"

namespace packor {
namespace {

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

SwitchFile open_switch_file(const char* name) {
    return convert::open_interruptibly(convert::host_file_name(name), "r");
}

TextNumber read_text_number(FILE* file) {
    TextNumber number;
    int c = 0;
    do {
        c = convert::next_commented_char(file);
    } while (is_white(c));
    if (!is_digit(c)) {
        number.terminator = c;
        return number;
    }
    // Unsigned arithmetic: a number too long for 32 bits wraps instead of
    // overflowing; its low bits are what the tables keep anyway.
    uint32_t value = 0;
    while (is_digit(c)) {
        value = value * 10u + static_cast<uint32_t>(c - '0');
        c = convert::next_commented_char(file);
    }
    number.found = true;
    number.value = value;
    number.terminator = c;
    return number;
}

TextNumber read_script_number(FILE* file) {
    TextNumber number = read_text_number(file);
    if (!number.found) return number;
    int c = number.terminator;
    while (is_white(c)) c = convert::next_commented_char(file);
    if (is_digit(c)) {
        // The digit belongs to the next number: in "3 14;" the 1 goes back and the 3 ends with '
        // '. A failed put-back would lose that digit, so the read then counts as not found.
        if (std::ungetc(c, file) == EOF) {
            number.found = false;
            return number;
        }
        c = ' ';
    } else if (c != EOF && c != ':' && c != ';') {
        c = ' ';
    }
    number.terminator = c;
    return number;
}

}  // namespace packor
