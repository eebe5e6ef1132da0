/*
 * Feeds pc::visible_text one string per case and compares the whole result: controls and stray
 * bytes come back as caret or backslash forms, while plain text and valid UTF-8 letters pass
 * unchanged.
 */
#include "platform/host/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* what;
    std::string in;
    std::string out;
};

class VisibleText : public ::testing::TestWithParam<Case> {};

TEST_P(VisibleText, ShowsEveryControlAsVisibleCharacters) {
    EXPECT_EQ(pc::visible_text(GetParam().in), GetParam().out);
}

// The explicit length 7 keeps the zero byte and the z after it. Literals are split before 2J
// because the hex escape would otherwise swallow the 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, VisibleText,
    ::testing::Values(Case{"plain", "PHOTO.GIF", "PHOTO.GIF"},
                      Case{"retitle", "a\x1b]0;owned\x07.gif", "a^[]0;owned^G.gif"},
                      Case{"line_end_and_del", std::string("x\ny\r\x7f\0z", 7), "x^Jy^M^?^@z"},
                      Case{"utf8_kept", "F\xc3\xbcr Oma.gif", "F\xc3\xbcr Oma.gif"},
                      Case{"c1_csi", "a\xc2\x9b" "2J", "a\\u009B2J"},
                      Case{"stray_byte", "a\x9b" "2J", "a\\x9B2J"},
                      Case{"overlong_esc", "\xc0\x9b", "\\xC0\\x9B"},
                      Case{"cut_sequence", "\xe2\x82", "\\xE2\\x82"}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.what); });

}  // namespace
