/*
 * Checks the code page 437 conversions in both directions: known bytes against their UTF-8 glyphs,
 * then all 256 bytes for code points that are no ASCII control character.
 */
#include "platform/host/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437, GlyphsOfControlBoxAndLetterBytes) {
    struct Case {
        uint8_t byte;
        const char* utf8;
    } cases[] = {{0x00, " "},  {0x01, "☺"}, {0x10, "►"}, {0x11, "◄"}, {0x1B, "←"}, {0x7F, "⌂"},
                 {0x82, "é"},  {0xB3, "│"}, {0xC4, "─"}, {0xC9, "╔"}, {0xDB, "█"}, {0xDC, "▄"},
                 {0xDF, "▀"},  {0xE1, "ß"}, {0xF0, "≡"}, {0xFE, "■"}, {0xFF, " "}, {'A', "A"}};
    for (const auto& c : cases) EXPECT_EQ(pc::cp437_utf8(c.byte), c.utf8) << int(c.byte);
}

TEST(Cp437, EveryByteHasItsOwnPrintableGlyphAndTypedCharactersRoundTrip) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        char32_t cp = pc::cp437_to_unicode(static_cast<uint8_t>(b));
        EXPECT_GE(cp, 0x20u) << b;
        EXPECT_NE(cp, 0x7Fu) << b;
        // Control bytes, 0x7F and 0xFF stay out of the round trip. unicode_to_cp437 covers typed
        // characters only: 0x263A, the glyph of byte 0x01, comes back empty.
        if (b >= 0x20 && b < 0xFF && b != 0x7F) {
            EXPECT_TRUE(seen.insert(cp).second) << "glyph used twice: " << b;
            EXPECT_EQ(pc::unicode_to_cp437(cp), std::optional<uint8_t>(static_cast<uint8_t>(b))) << b;
        }
    }
    EXPECT_FALSE(pc::unicode_to_cp437(0x20AC));  // euro sign
    EXPECT_FALSE(pc::unicode_to_cp437(0x263A));  // a control glyph is not typed
}

}  // namespace
