// How long names match patterns and each other: the whole name, dots
// included, without regard to case, a UTF-8 sequence as one character.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos_long_name_match.h"

namespace {

using pc::dos::long_name_matches;
using pc::dos::long_names_equal_ignoring_case;
using pc::dos::new_long_name_error;

const std::string paris_gif = "\xc3\x89t\xc3\xa9 \xc3\xa0 Paris.gif";  // "Été à Paris.gif"

TEST(DosLongNameMatch, PatternTable) {
    struct Case {
        const char* pattern;
        std::string name;
        bool matches;
    };
    const Case cases[] = {
        {"*", "bluebells_darker.jpg", true},
        {"*.*", "NOEXT", true},
        {"*.*", "a.b.c.gif", true},
        {"*.jpg", "bluebells_darker.jpg", true},
        {"*.JPG", "bluebells_darker.jpg", true},
        {"*.jpg", "bluebells_darker.jpg.bak", false},
        {"bluebells*", "bluebells_darker.jpg", true},
        {"*darker*", "bluebells_darker.jpg", true},
        {"*s_d*r.j?g", "bluebells_darker.jpg", true},
        {"bluebells_d?rker.jpg", "bluebells_darker.jpg", true},
        {"bluebells_d?rker.jpg", "bluebells_drker.jpg", false},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbYcZ", false},
        {"*.gif.*", "x.gif.bak", true},
        {"*.gif.*", "x.gif", true},  // ".*" at the end may match nothing
        {"photo.*", "photo", true},
        {"*.", "NOEXT", true},
        {"*.", "a.gif", false},
        {"my holiday.gif", "My Holiday.gif", true},
        {"\xc3\xa9t\xc3\xa9*", paris_gif, true},  // "été*": É and é are one letter
        {"?t? ? paris.GIF", paris_gif, true},     // ? is one character, two bytes here
        {"??t*", paris_gif, false},
        {"*", "\xff\xfe", true},  // bytes that are no UTF-8 still match '*'
        {"?", "\xff", true},
        {"\xff", "\xfe", false},
        {"\xd0\xb0*", "\xd0\x90\xd0\x91", true},  // Cyrillic а matches А
        {"*.jpg", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(long_name_matches(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(DosLongNameMatch, CaseInsensitiveEquality) {
    EXPECT_TRUE(long_names_equal_ignoring_case("Photo.GIF", "photo.gif"));
    EXPECT_TRUE(long_names_equal_ignoring_case(paris_gif, "\xc3\xa9t\xc3\xa9 \xc3\x80 PARIS.GIF"));
    EXPECT_FALSE(long_names_equal_ignoring_case("photo.gif", "photo.gi"));
    EXPECT_FALSE(long_names_equal_ignoring_case("e", "\xc3\xa9"));  // an accent is no case
}

TEST(DosLongNameMatch, NamesANewEntryMayTake) {
    struct Case {
        std::string name;
        int error;
    };
    const Case cases[] = {
        {"bluebells at dusk.jpg", 0},
        {paris_gif, 0},
        {std::string(255, 'n'), 0},
        {std::string(256, 'n'), ENAMETOOLONG},
        {"", EINVAL},
        {".", EINVAL},
        {"..", EINVAL},
        {"a/b.gif", EINVAL},
        {"a\\b.gif", EINVAL},
        {std::string("a\0b.gif", 7), EINVAL},
        {"line\nbreak", EINVAL},
        {"*.gif", EINVAL},
        {"a?.gif", EINVAL},
        {".hidden", 0},
        {"...", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(new_long_name_error(c.name), c.error) << c.name;
}

}  // namespace
