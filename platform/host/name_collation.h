#pragma once
// The order in which a user of this host expects file names listed: without
// regard to case, by the collation of the user's locale (LC_ALL, LC_COLLATE,
// LANG) where one is set and installed, else by character. The program's own
// locale stays "C"; the user's is only looked at.
#include <string_view>

namespace pc {

// Below, equal to or above zero as a sorts before, with or after b. Names are
// the host's bytes, UTF-8 usually; a byte that starts no UTF-8 sequence counts
// as a character of its own. Names the same but for case are ordered by their
// bytes, so that the order is total and a listing is the same every time.
int compare_names_for_user(std::string_view a, std::string_view b);

}  // namespace pc
