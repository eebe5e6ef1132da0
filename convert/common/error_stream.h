#pragma once
// What a converter tells on its error stream (usage texts, complaints about
// the command line and the switch files, the banner, traces): written through
// the PC's standard error handle, each text whole as it is formatted.
#include <string_view>

namespace convert {

// The text as it stands.
void print_error_text(std::string_view text);
// The text formatted as printf formats it.
[[gnu::format(printf, 1, 2)]] void print_error(const char* format, ...);

}  // namespace convert
