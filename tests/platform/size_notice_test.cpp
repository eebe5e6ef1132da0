// The notice of a terminal too small for the screen: legible at every size.
#include "platform/host/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct SizeCase {
    int columns, rows;
    int screen_rows;  // of the screen the terminal is too small for
    Lines lines;
};

class SizeNotice : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeNotice, BreaksBetweenWordsOrShortens) {
    const auto& c = GetParam();
    EXPECT_EQ(pc::size_notice_lines("pictra", c.columns, c.rows, c.screen_rows), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeNotice,
    testing::Values(SizeCase{79, 25, 24, {"pictra: the terminal is 79x25; it needs at least 80x24"}},
                    SizeCase{80, 23, 24, {"pictra: the terminal is 80x23; it needs at least 80x24"}},
                    // A screen of 25 rows, begun on a taller terminal, needs them all.
                    SizeCase{80, 24, 25, {"pictra: the terminal is 80x24; it needs at least 80x25"}},
                    SizeCase{20, 10, 24, {"pictra: the terminal", "is 20x10; it needs", "at least 80x24"}},
                    // Too few rows for the name: the sentence without it.
                    SizeCase{16, 3, 24, {"the terminal is", "16x3; it needs", "at least 80x24"}},
                    SizeCase{10, 2, 24, {"needs", "80x24"}},
                    SizeCase{5, 1, 24, {"80x24"}},
                    SizeCase{3, 1, 24, {"80x"}},
                    SizeCase{0, 0, 24, {}}),
    [](const testing::TestParamInfo<SizeCase>& p) {
        return std::to_string(p.param.columns) + "x" + std::to_string(p.param.rows) + "_under_" +
               std::to_string(p.param.screen_rows);
    });

// At every size up to the full screen each line fits its row, there are no more
// lines than rows, and the lines read as words, never a cut or overwritten one
// while the terminal has room for the shortest form.
TEST(SizeNoticeEverywhere, FitsTheTerminal) {
    for (int columns = 1; columns <= 80; ++columns)
        for (int rows = 1; rows <= 24; ++rows) {
            const auto lines = pc::size_notice_lines("pictra", columns, rows, 24);
            ASSERT_LE(lines.size(), static_cast<size_t>(rows)) << columns << "x" << rows;
            ASSERT_FALSE(lines.empty()) << columns << "x" << rows;
            for (const auto& line : lines) ASSERT_LE(line.size(), static_cast<size_t>(columns)) << columns << "x" << rows;
            if (columns >= 5) {
                std::string joined;
                for (const auto& line : lines) joined += (joined.empty() ? "" : " ") + line;
                EXPECT_NE(joined.find("80x24"), std::string::npos) << columns << "x" << rows << ": " << joined;
            }
        }
}

TEST(SizeNoticeEverywhere, AddressesEachLineAndShowsNoControlByteOfTheName) {
    const std::string notice = pc::size_notice("pic\x1b[2Jtra", 40, 3, 24);
    size_t clearings = 0;
    for (size_t at = notice.find("\x1b[2J"); at != std::string::npos; at = notice.find("\x1b[2J", at + 1)) ++clearings;
    EXPECT_EQ(clearings, 1u) << "the program's own clearing only";
    EXPECT_NE(notice.find("\x1b[1;1Hpic?[2Jtra: the terminal is"), std::string::npos) << notice;
    EXPECT_NE(notice.find("\x1b[2;1H"), std::string::npos) << notice;
}

}  // namespace
