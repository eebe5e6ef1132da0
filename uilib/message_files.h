#pragma once
// The names of the library's data files: the program's path with its extension
// replaced (MSG messages, HLI help index, HLP help text).
#include <string>
#include <string_view>

namespace uilib_detail {

std::string data_file_name(std::string_view extension);

}  // namespace uilib_detail
