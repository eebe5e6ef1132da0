// Case-insensitive comparison and wildcard matching of long names.
#include "platform/dos/dos_long_name_match.h"

#include <cerrno>
#include <cstdint>
#include <vector>

namespace pc::dos {
namespace {

// A byte that starts no valid UTF-8 sequence: a character only equal to itself.
constexpr char32_t lone_byte = 0x110000;

// The next character of s at i, i moved past it.
char32_t next_character(std::string_view s, size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 1) {
        ++i;
        return lead;
    }
    if (length == 0 || i + length > s.size()) {
        ++i;
        return lone_byte + lead;
    }
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return lone_byte + lead;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are no characters: byte by byte.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return lone_byte + lead;
    }
    i += length;
    return c;
}

// The lower-case form of the letters of the Latin, Greek and Cyrillic
// alphabets that have one.
char32_t folded(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    const bool even_upper = (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if (even_upper && c % 2 == 0) return c + 1;
    const bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (odd_upper && c % 2 == 1) return c + 1;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

std::vector<char32_t> folded_characters(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(folded(next_character(s, i)));
    return out;
}

// The classic matcher, going back to the last '*' on a mismatch: at most
// pattern times name steps.
bool glob(const std::vector<char32_t>& pattern, const std::vector<char32_t>& name) {
    size_t p = 0, n = 0;
    size_t star = pattern.size(), resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != pattern.size()) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool long_names_equal_ignoring_case(std::string_view a, std::string_view b) {
    return folded_characters(a) == folded_characters(b);
}

bool long_name_matches(std::string_view pattern, std::string_view name) {
    const std::vector<char32_t> n = folded_characters(name);
    if (pattern.size() > 2 && pattern.ends_with(".*") && glob(folded_characters(pattern.substr(0, pattern.size() - 2)), n))
        return true;
    if (pattern.size() > 1 && pattern.ends_with('.') && !pattern.ends_with("..")) {
        if (name.find('.') != std::string_view::npos) return false;
        return glob(folded_characters(pattern.substr(0, pattern.size() - 1)), n);
    }
    return glob(folded_characters(pattern), n);
}

int new_long_name_error(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return EINVAL;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == '*' || c == '?') return EINVAL;
    return name.size() > longest_long_name ? ENAMETOOLONG : 0;
}

}  // namespace pc::dos
