#include "platform/host/name_collation.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <string>

namespace pc {

namespace {

// The user's collation, looked up once: the environment a run starts with does
// not change under it. Null when the locale is not installed.
locale_t user_locale() {
    static const locale_t locale = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    return locale;
}

// Case rules for every letter Unicode has, whatever the user's locale: "C"
// alone folds only ASCII, and "Été" must sort with "été" there too.
locale_t folding_locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale ? locale : user_locale();
}

// The name's characters folded to upper case (as DOS shows names, so that
// upper-case names sort as their bytes do, as on DOS), each valid UTF-8
// sequence one character, any other byte a character of its own (in the
// private-use plane, where no letter folds or collates among the letters).
std::wstring folded(std::string_view name, locale_t locale) {
    std::wstring out;
    out.reserve(name.size());
    size_t i = 0;
    while (i < name.size()) {
        const auto byte = static_cast<unsigned char>(name[i]);
        char32_t code = byte;
        size_t length = 1;
        if (byte >= 0x80) {
            length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
            bool valid = length >= 2 && i + length <= name.size() && byte <= 0xF4;
            code = valid ? static_cast<char32_t>(byte & (0x7F >> length)) : 0;
            for (size_t k = 1; valid && k < length; ++k) {
                const auto next = static_cast<unsigned char>(name[i + k]);
                valid = (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3F);
            }
            const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            if (!valid || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                code = 0xF0000 + byte;
                length = 1;
            }
        }
        const auto wide = static_cast<wint_t>(code);
        out.push_back(static_cast<wchar_t>(locale ? towupper_l(wide, locale) : towupper(wide)));
        i += length;
    }
    return out;
}

}  // namespace

int compare_names_for_user(std::string_view a, std::string_view b) {
    const locale_t locale = user_locale();
    const std::wstring fa = folded(a, folding_locale()), fb = folded(b, folding_locale());
    int order = locale ? wcscoll_l(fa.c_str(), fb.c_str(), locale) : wcscmp(fa.c_str(), fb.c_str());
    if (order == 0) order = fa.compare(fb);
    if (order == 0) order = a.compare(b);
    return order;
}

}  // namespace pc
