#pragma once
// Reading the table and scan-script files: unsigned decimal numbers, with
// "#" comments skipped.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "convert/common/conversion_files.h"

namespace packor {

// A switch file, closed on every way out of its reader.
using SwitchFile = convert::FileHandle;
SwitchFile open_switch_file(const char* name);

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
