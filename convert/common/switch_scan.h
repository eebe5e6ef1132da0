#pragma once
// A scan of the switches at the front of a converter's command line: every
// argument that starts with '-' is a switch, up to the first that does not,
// which names the input file.
#include <optional>
#include <string_view>

#include <jpeglib.h>

namespace convert {

// What every scan starts from: no output file named and no tracing, since
// only switches set them.
void start_switch_scan(jpeg_error_mgr& err);

// Whether argv[argn] is a switch; its word without the '-' in `word`.
bool switch_at(int argn, int argc, char** argv, std::string_view& word);

// The DCT method the argument of -dct names (int, fast or float), if any.
std::optional<J_DCT_METHOD> dct_method_named(std::string_view word);

}  // namespace convert
