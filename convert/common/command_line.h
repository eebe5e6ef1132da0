#pragma once
// The converters' command line as both read it: the switches at its front,
// the numbers of their arguments, and the usage lines they print alike.
#include <optional>
#include <string_view>

#include <jpeglib.h>

namespace convert {

// ---- switches ----

// A scan of the switches at the front of a converter's command line: every
// argument that starts with '-' is a switch, up to the first that does not,
// which names the input file.

// Whether a switch word (without its "-") names keyword: it is no longer than
// the keyword, has at least `least` characters, and each of them, upper case
// folded to lower, is the keyword's at the same place. Keywords are lower case.
bool switch_matches(std::string_view word, std::string_view keyword, int least);

// What every scan starts from: no output file named and no tracing, since
// only switches set them.
void start_switch_scan(jpeg_error_mgr& err);

// Whether argv[argn] is a switch; its word without the '-' in `word`.
bool switch_at(int argn, int argc, char** argv, std::string_view& word);

// The DCT method the argument of -dct names (int, fast or float), if any.
std::optional<J_DCT_METHOD> dct_method_named(std::string_view word);

// ---- numbers ----

// A decimal number at the start of a switch argument, read as the C library's
// scanf reads "%ld": white space first, then a sign, then digits. Both
// converters read their numbers so; each decides what a number too large
// means for its switch.
struct LeadingNumber {
    bool found = false;     // digits followed the white space and the sign
    bool negative = false;
    bool too_large = false;  // the digits' value is beyond the limit asked for
    long value = 0;          // when found and not too large, with its sign
    std::string_view rest;   // what follows the digits, when found
};

// `limit` (at most LONG_MAX) bounds the digits' value, whatever the sign.
LeadingNumber read_leading_number(std::string_view text, long limit);

// ---- usage ----

// The lines of the usage text both converters print the same way: the first
// line names the program as it was started, and the DCT and memory, output
// and tracing switches read alike in both.

// "usage: NAME [switches] inputfile outputfile".
void print_usage_line();
// The three -dct methods, integer the default.
void print_dct_usage();
// -maxmemory, -outfile and -verbose/-debug.
void print_memory_output_trace_usage();

}  // namespace convert
