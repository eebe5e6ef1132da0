#include "platform/host/terminal_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/cp437.h"

namespace {

using pc::BoxGlyphs;
using pc::TerminalCharset;

// The locales' codesets as glibc names them.
constexpr const char* ascii = "ANSI_X3.4-1968";
constexpr const char* latin1 = "ISO-8859-1";
constexpr const char* latin9 = "ISO-8859-15";

TEST(TerminalCharset, CellsInEachLocale) {
    struct Case {
        const char* codeset;
        bool line_drawing;
        BoxGlyphs boxes;
        std::string cp437;
        std::string sent;
    } cases[] = {
        // A frame through the line-drawing set, switched back after it; ASCII of
        // 20h-5Eh is the same in both sets, what follows 5Eh is not.
        {ascii, true, BoxGlyphs::automatic, "\xC9\xCD\xBB", "\x1b(0lqk\x1b(B"},
        {ascii, true, BoxGlyphs::automatic, "\xBA" "AB \xBA", "\x1b(0xAB x\x1b(B"},
        {ascii, true, BoxGlyphs::automatic, "\xB3" "a_\xB3", "\x1b(0x\x1b(Ba_\x1b(0x\x1b(B"},
        {ascii, true, BoxGlyphs::automatic, "\xC3\xC4\xC5\xB4\xC0\xC1\xD9", "\x1b(0tqnumvj\x1b(B"},
        // Without that set (or when set so) frames are ASCII; so are letters the
        // codeset lacks.
        {ascii, false, BoxGlyphs::automatic, "\xC9\xCD\xBB\xBA\xC8\xBC", "+-+|++"},
        // Frames of blocks as lines along the same edges.
        {ascii, true, BoxGlyphs::automatic, "\xDB\xDF\xDF \xDC\xDB", "\x1b(0xoo sx\x1b(B"},
        {ascii, false, BoxGlyphs::automatic, "\xDB\xDF\xDF \xDC\xDB", "|-- _|"},
        {ascii, true, BoxGlyphs::ascii, "\xDA\xC4\xBF\xB3", "+-+|"},
        {ascii, false, BoxGlyphs::automatic, "Caf\x82 \x81" "ber", "Cafe uber"},
        {ascii, false, BoxGlyphs::automatic, std::string("\x10\x11\x18\x19\x1A\x1B\x07\x00\xFF\xFE", 10), "><^v><.  #"},
        // Signs the line-drawing set has where the codeset has not.
        {ascii, true, BoxGlyphs::automatic, "\xF1\xF8\xB1", "\x1b(0gfa\x1b(B"},
        {ascii, false, BoxGlyphs::automatic, "\xF1\xF8\xB1", "+o#"},
        // Latin-1 has its own letters and signs; the frames still use lines.
        {latin1, true, BoxGlyphs::automatic, "\x82\xE1\xF8\xF1\x9C\xAB", "\xE9\xDF\xB0\xB1\xA3\xBD"},
        // Its 8-bit characters are the same whichever set G0 holds.
        {latin1, true, BoxGlyphs::automatic, "\x80\xC4\x80", "\xC7\x1b(0q\xC7\x1b(B"},
        {latin1, false, BoxGlyphs::automatic, "\x01\x9E\xB0", "oP#"},
        // Latin-9 replaced the fractions with letters of its own: stand-ins there.
        {latin9, true, BoxGlyphs::automatic, "\xAB\xAC\x82", "??\xE9"},
        // KOI8-R holds the shades at 90h-92h, an 8-bit terminal's C1 controls.
        {"KOI8-R", false, BoxGlyphs::automatic, "\xB0\xB1\xB2", "###"},
        // UTF-8 as ever; ASCII frames when set so.
        {"UTF-8", true, BoxGlyphs::automatic, "\xC9\xCD\x82\x01", "╔═é☺"},
        {"UTF-8", true, BoxGlyphs::ascii, "\xC9\xCD\x82\xB1", "+-é#"},
    };
    for (const auto& c : cases) {
        TerminalCharset charset(c.codeset, c.line_drawing, c.boxes);
        EXPECT_EQ(charset.cells(c.cp437), c.sent) << c.codeset << " " << c.line_drawing;
    }
}

TEST(TerminalCharset, UTF8KeepsTheGlyphsBytesExactly) {
    for (const char* name : {"UTF-8", "utf8"}) {
        TerminalCharset charset(name, true, BoxGlyphs::automatic);
        EXPECT_TRUE(charset.utf8());
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            EXPECT_EQ(charset.cells(one), pc::cp437_utf8(static_cast<uint8_t>(b))) << b;
        }
        EXPECT_EQ(charset.text("\x1b[1m é \xFF\n"), "\x1b[1m é \xFF\n");
    }
}

// In no locale does a cell send a control byte (C0, DEL, or C1 80h-9Fh, which an
// 8-bit terminal obeys) but the set switches; and each cell is one column.
TEST(TerminalCharset, NoCellSendsAControlAndEachIsOneColumn) {
    for (const char* codeset : {ascii, latin1, latin9, "KOI8-R", "CP1252", "ISO-8859-5", "EUC-JP", "NO-SUCH-SET"}) {
        for (bool line_drawing : {true, false}) {
            TerminalCharset charset(codeset, line_drawing, BoxGlyphs::automatic);
            for (int b = 0; b < 256; ++b) {
                std::string sent = charset.cells(std::string(1, static_cast<char>(b)));
                for (const char* shift : {"\x1b(0", "\x1b(B"})
                    for (size_t at; (at = sent.find(shift)) != std::string::npos;) sent.erase(at, 3);
                ASSERT_EQ(sent.size(), 1u) << codeset << " " << b;
                const auto c = static_cast<uint8_t>(sent[0]);
                EXPECT_FALSE(c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) << codeset << " " << b << " " << int(c);
            }
        }
    }
}

TEST(TerminalCharset, MessagesInTheLocalesEncoding) {
    struct Case {
        const char* codeset;
        std::string utf8;
        std::string sent;
    } cases[] = {
        {latin1, "café ─ x\r\n\t", "caf\xE9 - x\r\n\t"},
        {ascii, "café ½ ─│", "cafe ? -|"},
        {latin9, "½ €", "? \xA4"},
        // Controls and malformed bytes never pass as themselves.
        {latin1, "\x1b[31m\a", "?[31m?"},
        {latin1, "\xC2\x9B" "2J", "?2J"},
        {latin1, "\xFF\xE2\x94", "???"},
        {"KOI8-R", "░", "#"},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalCharset(c.codeset, true, BoxGlyphs::automatic).text(c.utf8), c.sent)
                                    << c.codeset << " " << c.utf8;
}

TEST(TerminalCharset, TheLocaleIsReadFromTheEnvironment) {
    struct Case {
        const char* lc_all;
        const char* expected;
    } cases[] = {
        {"C", "ANSI_X3.4-1968"},
        {"POSIX", "ANSI_X3.4-1968"},
        {"C.UTF-8", "UTF-8"},
        // Not installed here: a UTF-8 one is known by its name, the rest is ASCII.
        {"xx_YY.UTF-8", "UTF-8"},
        {"xx_YY.ISO-8859-1", "ANSI_X3.4-1968"},
    };
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved ? saved : "";
    for (const auto& c : cases) {
        setenv("LC_ALL", c.lc_all, 1);
        EXPECT_EQ(pc::locale_codeset(), c.expected) << c.lc_all;
    }
    if (saved) setenv("LC_ALL", before.c_str(), 1);
    else unsetenv("LC_ALL");
    EXPECT_TRUE(pc::term_has_line_drawing("xterm"));
    EXPECT_TRUE(pc::term_has_line_drawing("linux"));
    EXPECT_FALSE(pc::term_has_line_drawing("dumb"));
    EXPECT_FALSE(pc::term_has_line_drawing(""));
}

}  // namespace
