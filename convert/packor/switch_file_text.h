#pragma once
// Reading the table and scan-script files: characters with "#" comments
// skipped, and unsigned decimal numbers.
#include <cstdint>
#include <cstdio>
#include <memory>

namespace packor {

// A switch file, closed on every way out of its reader.
using SwitchFile = std::unique_ptr<FILE, int (*)(FILE*)>;
SwitchFile open_switch_file(const char* name);

// The next character; a comment (from "#" to the line end) reads as its line
// end, or as EOF when the file ends inside it.
int next_text_char(FILE* file);

struct TextNumber {
    bool found = false;     // false: no number could start here
    uint32_t value = 0;     // decimal digits, wrapping past 32 bits
    int terminator = EOF;   // the character after the number (consumed), or the one that is no number
};

// White space, then a number.
TextNumber read_text_number(FILE* file);

// A number of a scan script, its terminator normalized: white space after it
// is skipped; ':' ';' and EOF stay; anything else (a digit is put back for the
// next number) reads as ' '.
TextNumber read_script_number(FILE* file);

}  // namespace packor
