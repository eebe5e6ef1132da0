// A comment's encoding, its screen cells and its cuts, over texts of both kinds.
#include "uilib/comment_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using comment_text::Encoding;

struct TextCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
    Encoding encoding;
    // The bytes expected on the screen, in code page 437.
    std::string cells;
};

class CommentTextCases : public testing::TestWithParam<TextCase> {};

TEST_P(CommentTextCases, HaveTheirEncodingAndCells) {
    const TextCase& c = GetParam();
    EXPECT_EQ(comment_text::encoding_of(c.bytes), c.encoding);
    EXPECT_EQ(comment_text::screen_cells(c.bytes, c.encoding), c.cells);
    // Fed in pieces of every size the decision is the same.
    for (size_t piece = 1; piece <= 4; ++piece) {
        comment_text::EncodingCheck check;
        // Small pieces split characters between calls: at size 1 the bytes E2 82 AC arrive in
        // three feeds.
        for (size_t at = 0; at < c.bytes.size(); at += piece) check.feed(std::string_view(c.bytes).substr(at, piece));
        EXPECT_EQ(check.result(), c.encoding) << piece;
    }
}

// ASCII alone counts as code page 437. So do the last four texts, which resemble UTF-8 but break
// its rules: a missing last byte, "/" in two bytes (C0 AF), the surrogate D800 (ED A0 80) and
// 110000h, one past the last code point. Their cells are the bytes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, CommentTextCases,
    testing::Values(
        TextCase{"ascii", "Hi\r\nthere", Encoding::cp437, "Hi\r\nthere"},
        TextCase{"utf8_in_the_code_page", "Caf\xC3\xA9 in Z\xC3\xBCrich", Encoding::utf8, "Caf\x82 in Z\x81rich"},
        TextCase{"utf8_outside_it", "\xE2\x82\xAC 5, \xE6\x97\xA5\xE6\x9C\xAC", Encoding::utf8, "\xFE 5, \xFE\xFE"},
        // A smiling face is the glyph of 01h; a bullet, that of BEL, would ring.
        TextCase{"control_glyphs", "\xE2\x98\xBA\xE2\x80\xA2\r\n\xE2\x99\xAA", Encoding::utf8, "\x01\xFE\r\n\xFE"},
        TextCase{"four_bytes_and_no_break_space", "\xF0\x9F\x98\x80\xC2\xA0", Encoding::utf8, "\xFE\xFF"},
        TextCase{"code_page_437", "Caf\x82 in Z\x81rich", Encoding::cp437, "Caf\x82 in Z\x81rich"},
        TextCase{"cut_at_the_end", "Caf\xC3", Encoding::cp437, "Caf\xC3"},
        TextCase{"overlong", "\xC0\xAF", Encoding::cp437, "\xC0\xAF"},
        TextCase{"surrogate", "\xED\xA0\x80", Encoding::cp437, "\xED\xA0\x80"},
        TextCase{"past_unicode", "\xF4\x90\x80\x80", Encoding::cp437, "\xF4\x90\x80\x80"}),
    [](const testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

TEST(CommentText, CutsEndAtWholeCharacters) {
    // 257 bytes, with the two-byte character at 254 and 255: a cut at 255 would split it and falls
    // back to 254, while one at 256 keeps it whole.
    const std::string text = std::string(254, 'A') + "\xC3\xA9" + "B";
    EXPECT_EQ(comment_text::cut_length(text, 255, Encoding::utf8), 254u);
    EXPECT_EQ(comment_text::cut_length(text, 256, Encoding::utf8), 256u);
    EXPECT_EQ(comment_text::cut_length(text, 255, Encoding::cp437), 255u);
    EXPECT_EQ(comment_text::cut_length(text, 900, Encoding::utf8), text.size());
    // A limit shorter than the first character leaves nothing.
    EXPECT_EQ(comment_text::cut_length("\xE6\x97\xA5", 2, Encoding::utf8), 0u);
    EXPECT_EQ(comment_text::complete_length("ab\xE6\x97"), 2u);
    EXPECT_EQ(comment_text::complete_length("ab\xE6\x97\xA5"), 5u);
    // 82h cannot begin a UTF-8 character, so no bytes are awaited after it and it counts as
    // complete.
    EXPECT_EQ(comment_text::complete_length("ab\x82"), 3u);
}

TEST(CommentText, TypedCellsBecomeCharactersOfTheEncoding) {
    EXPECT_EQ(comment_text::character_bytes(0x81, Encoding::utf8), "\xC3\xBC");
    EXPECT_EQ(comment_text::character_bytes(0xE1, Encoding::utf8), "\xC3\x9F");
    // FFh is the no-break space of code page 437, U+00A0.
    EXPECT_EQ(comment_text::character_bytes(0xFF, Encoding::utf8), "\xC2\xA0");
    EXPECT_EQ(comment_text::character_bytes('A', Encoding::utf8), "A");
    EXPECT_EQ(comment_text::character_bytes(0x81, Encoding::cp437), "\x81");
}

TEST(CommentText, IsConvertedForAReaderOfTheOtherEncoding) {
    // The euro sign has no place in code page 437 and turns into FEh; the line end passes through.
    EXPECT_EQ(comment_text::converted("Z\xC3\xBCrich \xE2\x82\xAC\r\n", Encoding::utf8, Encoding::cp437),
              "Z\x81rich \xFE\r\n");
    // 01h stays a control byte here, although a smiling face in UTF-8 is shown as cell 01h.
    EXPECT_EQ(comment_text::converted("Z\x81rich\x01\r\n", Encoding::cp437, Encoding::utf8), "Z\xC3\xBCrich\x01\r\n");
    EXPECT_EQ(comment_text::converted("Z\x81", Encoding::cp437, Encoding::cp437), "Z\x81");
}

TEST(CommentText, EachCharacterKeepsWhereItsBytesLie) {
    // The literal is in two parts because "b" would otherwise be read as another hex digit of the
    // escape. Its six bytes make four characters, and FFh, which never occurs in UTF-8, is one of
    // them.
    const auto chars = comment_text::characters("a\xE6\x97\xA5\xFF" "b", Encoding::utf8);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[1].start, 1u);
    EXPECT_EQ(chars[1].length, 3u);
    EXPECT_EQ(chars[2].start, 4u);
    EXPECT_EQ(chars[2].length, 1u);
    EXPECT_EQ(chars[2].cell, comment_text::stand_in);
}

}  // namespace
