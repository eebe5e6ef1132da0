// The rule by which both converters' switch words name their keywords.
#include <gtest/gtest.h>

#include <string_view>

#include "convert/common/command_line.h"

namespace {

struct MatchCase {
    std::string_view word;
    std::string_view keyword;
    // The fewest letters of the keyword that a word must give: with 2, "dc" names "dct" but "d"
    // does not.
    int least;
    bool matches;
};

class SwitchMatches : public testing::TestWithParam<MatchCase> {};

TEST_P(SwitchMatches, FollowsTheRule) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(convert::switch_matches(c.word, c.keyword, c.least), c.matches)
        << "word '" << c.word << "' keyword '" << c.keyword << "' least " << c.least;
}

// Besides the length limit, the rows pin that an empty word fails even with a least of 0, and that
// a word must match from the keyword's start and not run past its end. '@' and '`' differ by 0x20,
// as 'A' and 'a' do, so folding that bit without testing for a letter would wrongly match them;
// 0xD1 is 'Q' with its top bit set.
INSTANTIATE_TEST_SUITE_P(Cases, SwitchMatches,
                         testing::Values(MatchCase{"q", "quality", 1, true}, MatchCase{"QUAL", "quality", 1, true},
                                         MatchCase{"quality", "quality", 1, true},
                                         MatchCase{"qualityx", "quality", 1, false},
                                         MatchCase{"d", "dct", 2, false}, MatchCase{"dc", "dct", 2, true},
                                         MatchCase{"out", "outfile", 4, false},
                                         MatchCase{"outf", "outfile", 4, true},
                                         MatchCase{"OutFile", "outfile", 4, true},
                                         MatchCase{"", "quality", 0, false}, MatchCase{"qz", "quality", 1, false},
                                         MatchCase{"uality", "quality", 1, false},
                                         // Only letters fold; '@' is 'A' - 1 and '[' is 'Z' + 1.
                                         MatchCase{"@", "`", 1, false}, MatchCase{"[", "{", 1, false},
                                         MatchCase{"\xD1", "q", 1, false}));

}  // namespace
