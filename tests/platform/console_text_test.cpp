#include "platform/host/console_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ConsoleTextCase {
    const char* what;
    std::string in;
    std::string on_terminal;
    std::string on_stream;
};

class ConsoleText : public ::testing::TestWithParam<ConsoleTextCase> {};

TEST_P(ConsoleText, ShowsWhatThePcScreenShowed) {
    EXPECT_EQ(pc::console_text(GetParam().in, pc::ConsoleLineEnds::terminal), GetParam().on_terminal);
    EXPECT_EQ(pc::console_text(GetParam().in, pc::ConsoleLineEnds::stream), GetParam().on_stream);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleText,
    ::testing::Values(ConsoleTextCase{"plain", "Error opening X.GIF", "Error opening X.GIF", "Error opening X.GIF"},
                      ConsoleTextCase{"line_ends", "\r\nA\n\nB\r", "\r\nA\n\nB\r", "\nA\n\nB"},
                      ConsoleTextCase{"bell_rings_elsewhere", "a\ab", "ab", "ab"},
                      ConsoleTextCase{"backspace", "ab\b", "ab\b", "ab"},
                      // The PC showed ESC as an arrow; the terminal must not obey it.
                      ConsoleTextCase{"escape_is_a_glyph", "x\x1b[2Jy", "x\xe2\x86\x90[2Jy", "x\xe2\x86\x90[2Jy"},
                      ConsoleTextCase{"code_page_437", "Z\x81rich \xdb", "Z\xc3\xbcrich \xe2\x96\x88", "Z\xc3\xbcrich \xe2\x96\x88"},
                      ConsoleTextCase{"nul_and_del", std::string("a\0\x7f", 3), "a \xe2\x8c\x82", "a \xe2\x8c\x82"}),
    [](const ::testing::TestParamInfo<ConsoleTextCase>& p) { return std::string(p.param.what); });

// In the C locale: the terminal gets the frame glyphs in its line-drawing set
// and a stand-in for a letter; a stream gets plain ASCII.
TEST(ConsoleTextInTheCLocale, LinesOnTheTerminalAsciiInAStream) {
    const pc::TerminalCharset ascii("ANSI_X3.4-1968", true, pc::BoxGlyphs::automatic);
    const std::string in = "Z\x81rich \xc4\xc4\r\n\x1b[2J";
    EXPECT_EQ(pc::console_text(in, pc::ConsoleLineEnds::terminal, ascii), "Zurich \x1b(0qq\r\n<[2J\x1b(B");
    EXPECT_EQ(pc::console_text(in, pc::ConsoleLineEnds::stream, ascii), "Zurich --\n<[2J");
}

}  // namespace
