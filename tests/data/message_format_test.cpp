// The formatter for texts from data files: directives apply only to arguments
// of their own type, everything else shows as written, and nothing can grow
// without bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uilib/message_format.h"

namespace {

// Runs tables of formats, arguments and expected texts through format_text. Each Case goes by way
// of format_with, which turns its vector into a braced list of the same length, because such a
// list has its length fixed when compiled. The tables are grouped by matching arguments,
// mismatched arguments and limits on the output. A case with more than three arguments needs
// another branch here, otherwise it is reported as a failure.
std::string format_with(std::string_view format, const std::vector<FormatArg>& a, size_t max_out) {
    switch (a.size()) {
    case 0: return format_text(format, {}, max_out);
    case 1: return format_text(format, {a[0]}, max_out);
    case 2: return format_text(format, {a[0], a[1]}, max_out);
    case 3: return format_text(format, {a[0], a[1], a[2]}, max_out);
    default: ADD_FAILURE() << "too many arguments for the table"; return {};
    }
}

// Arguments are views: strings in the tables must outlive the tables.
const std::string kYear = "1997";
const std::string kHundredLetters(100, 's');

struct Case {
    std::string format;
    std::vector<FormatArg> args;
    std::string expected;
    // Large enough not to cut the ordinary cases; those about the limit give their own value.
    size_t max_out = 200;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.format << '"'; }

class FormatText : public ::testing::TestWithParam<Case> {};

TEST_P(FormatText, ProducesExactly) {
    const Case& c = GetParam();
    EXPECT_EQ(format_with(c.format, c.args, c.max_out), c.expected) << "format \"" << c.format << "\"";
}

// The length modifiers narrow the value as in C: for %hd 70000 - 65536 leaves 4464, and for %hhd
// 300 - 256 leaves 44. An argument without a directive is ignored.
INSTANTIATE_TEST_SUITE_P(Matching, FormatText, ::testing::Values(
    Case{"Page %d of %d", {1, 2}, "Page 1 of 2"},
    Case{"Pictra %4.2lf", {3.1}, "Pictra 3.10"},
    Case{"%c:\\%s", {'C', "PICS"}, "C:\\PICS"},
    Case{"%s, %s", {"May 10 1997", kYear}, "May 10 1997, 1997"},
    Case{"%05d|%-5d|", {42, 42}, "00042|42   |"},
    Case{"%+d|% d", {5, 5}, "+5| 5"},
    Case{"%x %X %#o %o", {255, 255, 8}, "ff FF 010 %o"},
    Case{"%u %lu", {-1, -1}, "4294967295 18446744073709551615"},
    Case{"%ld %lld", {-5L, 7L}, "-5 7"},
    Case{"%hd %hhd", {70000, 300}, "4464 44"},
    Case{"%F|%E", {1.5, 0.5}, "1.500000|5.000000E-01"},
    Case{"%e|%g|%G", {1234.5, 0.0001, 1e-10}, "1.234500e+03|0.0001|1E-10"},
    Case{"%10.3f|%Lf|%lf", {3.14159, 2.5, 2.5}, "     3.142|2.500000|2.500000"},
    Case{"%.2s|%5s|%-4s|", {"abcdef", "ab", "x"}, "ab|   ab|x   |"},
    Case{"%5c|%c", {'x', 'y'}, "    x|y"},
    Case{"100%% %5%", {}, "100% %"},
    Case{"plain text", {1}, "plain text"}));

// A directive that cannot be applied is shown as written and uses up no argument. In "%*d|%d" with
// 5 and 3 the star form takes neither, so the plain %d after it gets the 5.
INSTANTIATE_TEST_SUITE_P(Mismatched, FormatText, ::testing::Values(
    Case{"%s", {5}, "%s"},
    Case{"%s %d", {5}, "%s 5"},                 // the unused int is kept for the next directive
    Case{"%d", {"text"}, "%d"},
    Case{"%d %s", {"x"}, "%d x"},
    Case{"%f", {7}, "%f"},
    Case{"%d", {2.5}, "%d"},
    Case{"%c", {"C"}, "%c"},
    Case{"%d %d", {1}, "1 %d"},                 // missing argument
    Case{"%s", {}, "%s"},
    Case{"%n", {1}, "%n"},
    Case{"%n%d", {1}, "%n1"},
    Case{"%*d|%d", {5, 3}, "%*d|5"},
    Case{"%.*f", {2, 3.1}, "%.*f"},
    Case{"%y%d", {1}, "%y1"},
    Case{"%ls %lc %Ld", {"a", 'b', 1}, "%ls %lc %Ld"},
    Case{"%hs", {"c"}, "%hs"},
    Case{"50%", {}, "50%"},
    Case{"%-5", {1}, "%-5"},
    Case{"%+s|%05s|%#s", {"a", "ab", "b"}, "a|   ab|b"}));  // flags undefined for %s are dropped

// Width and precision are held to 80 before max_out cuts the result: a width of 999999 gives 79
// blanks and the 5, and with max_out 79 the digit itself is lost. The last two views carry an
// explicit length, one to end before the string does and one to reach past an inner NUL, where the
// output must stop.
INSTANTIATE_TEST_SUITE_P(Bounded, FormatText, ::testing::Values(
    Case{"%999999d", {5}, std::string(79, ' ') + "5"},
    Case{"%-999999d|", {5}, "5" + std::string(79, ' ') + "|"},
    Case{"%999999d", {5}, std::string(79, ' '), 79},
    Case{"%.9999f", {3.1}, "3.10000000000000008881784197001252323389053344726562500000000000000000000000000000"},
    Case{"%.100s", {kHundredLetters}, std::string(80, 's')},
    Case{"%s", {"abcdef"}, "abc", 3},
    Case{"abcdef", {}, "abcd", 4},
    Case{"%d", {12345}, "", 0},
    Case{"%c", {0}, ""},                          // no terminator inside a screen text
    Case{"%s", {std::string_view("abcdef", 3)}, "abc"},
    Case{"%s|", {std::string_view("ab\0cd", 5)}, "ab|"}));

TEST(FormatTextLimits, AHugeNumberStaysWithinTheOutputLimit) {
    const std::string full = format_text("%f", {1e300}, 1000);
    // 1e300 has 301 digits before the point, and the point with six decimals adds 7.
    EXPECT_EQ(full.size(), 308u);
    EXPECT_EQ(full.substr(0, 10), "1000000000");
    EXPECT_EQ(full.substr(full.size() - 7), ".000000");
    EXPECT_EQ(format_text("%f", {1e300}).size(), 79u) << "the default limit is one screen line less the frame";
}

}  // namespace
