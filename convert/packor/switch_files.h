#pragma once
// The switches that take their values from a file or a list: quantization
// tables (-qtables), a scan script (-scans), the table of each component
// (-qslots) and the sampling factors of each (-sample). Each reader returns
// false after printing its complaint (the lists' plain format faults are
// silent); the front end then prints its usage text. The files hold unsigned
// decimal numbers, with "#" comments skipped.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <jpeglib.h>

namespace packor {

bool read_quant_table_file(j_compress_ptr cinfo, const std::string& file_name, int quality_scale, bool force_baseline);
bool read_scan_script_file(j_compress_ptr cinfo, const std::string& file_name);
bool apply_qslots(j_compress_ptr cinfo, std::string_view list);
bool apply_sample_factors(j_compress_ptr cinfo, std::string_view list);

// Numbers and characters read from a switch argument or a list the way the
// C library's scanf reads "%ld" and "%c": a number may follow white space and
// carry a sign; a character is whatever comes next.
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

}  // namespace packor
