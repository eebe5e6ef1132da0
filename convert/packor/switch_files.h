#pragma once
// The switches that take their values from a file or a list: quantization
// tables (-qtables), a scan script (-scans), the table of each component
// (-qslots) and the sampling factors of each (-sample). Each reader returns
// false after printing its complaint (the lists' plain format faults are
// silent); the front end then prints its usage text.
#include <cstdio>
#include <string>
#include <string_view>
#include <optional>
#include <cstdint>
#include <memory>

#include <jpeglib.h>

#include "convert/common/conversion_files.h"

namespace packor {

bool read_quant_table_file(j_compress_ptr cinfo, const std::string& file_name, int quality_scale, bool force_baseline);
bool read_scan_script_file(j_compress_ptr cinfo, const std::string& file_name);
bool apply_qslots(j_compress_ptr cinfo, std::string_view list);
bool apply_sample_factors(j_compress_ptr cinfo, std::string_view list);

}  // namespace packor

// Numbers and characters read from a switch argument or a list the way the
// C library's scanf reads "%ld" and "%c": a number may follow white space and
// carry a sign; a character is whatever comes next.

namespace packor {

class ScannedText {
public:
    explicit ScannedText(std::string_view text) : text_(text) {}

    // Nothing when no digits follow. A number too large for a long reads as the
    // largest long of its sign, which every range check turns away.
    std::optional<long> number();
    // Nothing at the end of the text.
    std::optional<char> character();

private:
    std::string_view text_;
};

// What follows the next ',' of a list (nothing when there is none).
std::string_view after_next_comma(std::string_view list);

}  // namespace packor

// Reading the table and scan-script files: unsigned decimal numbers, with
// "#" comments skipped.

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
