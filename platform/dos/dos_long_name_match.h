#pragma once
// How long names compare and match patterns, as DOS 7 and Windows do it:
// without regard to case, and with wildcards that look at the whole name; and
// which long names a new entry may take.
//
// Names are the host's bytes. A valid UTF-8 sequence counts as one character,
// and letters of the Latin, Greek and Cyrillic alphabets match their other
// case ("été" matches "ÉTÉ"); any other byte counts as a character of its own
// and matches only itself.
#include <cstddef>
#include <string_view>

namespace pc::dos {

// Whether two names are the same but for case.
bool long_names_equal_ignoring_case(std::string_view a, std::string_view b);

// Whether name matches a long-name pattern: '*' stands for any run of
// characters, dots included, '?' for exactly one character. A pattern that
// ends in ".*" also matches the names the rest of it matches ("*.*" matches
// every name, "photo.*" also "photo"), and one that ends in a single '.'
// matches only names without a dot ("*." the names without an extension).
bool long_name_matches(std::string_view pattern, std::string_view name);

// The longest name the host gives an entry, in bytes.
constexpr size_t longest_long_name = 255;

// 0 when name may be given to a new entry, else why not: EINVAL for an empty
// name, "." and "..", and a name holding '/' or '\' (which would make it a
// path), a NUL, another control character, '*' or '?' (which would make it a
// pattern); ENAMETOOLONG past longest_long_name bytes.
int new_long_name_error(std::string_view name);

}  // namespace pc::dos
