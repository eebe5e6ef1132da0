#pragma once
#include <string_view>

namespace convert {

// Whether a switch word (without its "-") names keyword: it is no longer than
// the keyword, has at least `least` characters, and each of them, upper case
// folded to lower, is the keyword's at the same place. Keywords are lower case.
bool switch_matches(std::string_view word, std::string_view keyword, int least);

}  // namespace convert
