#pragma once
// Program-wide values of a converter run: the name used in command-line
// complaints, the version banner printed at most once, the -outfile name.
#include <optional>
#include <string>
#include <string_view>

namespace convert {

// Argument 0 as given, or `fallback` when it is missing or empty.
void set_program_name(const char* argument0, std::string_view fallback);
const std::string& program_name();

// The two banner lines (the converter, the JPEG library it was built with) on
// the error stream, once per run.
void print_banner();

std::optional<std::string>& output_name();

}  // namespace convert
