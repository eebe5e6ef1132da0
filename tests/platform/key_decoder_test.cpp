#include "platform/host/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pc::InputEvent;
using pc::KeyEvent;
using pc::MouseEvent;

std::vector<InputEvent> decode(std::string_view bytes, bool flush = true) {
    pc::KeyDecoder d;
    d.feed(bytes);
    if (flush) d.flush();
    std::vector<InputEvent> out;
    while (auto e = d.take()) out.push_back(*e);
    return out;
}

InputEvent k(int character, int scan) { return KeyEvent{static_cast<uint8_t>(character), static_cast<uint8_t>(scan)}; }
InputEvent ext(int scan) { return k(0, scan); }
// A character code page 437 lacks: its stand-in byte, and the character beside it.
InputEvent lacking(char32_t c) { return KeyEvent{0xFE, 0, c}; }

std::string show(const std::vector<InputEvent>& events) {
    std::string s;
    char buf[64];
    for (const auto& e : events) {
        if (auto* key = std::get_if<KeyEvent>(&e))
            std::snprintf(buf, sizeof buf, "key(%d,%#x,U+%04X) ", key->character, key->scan,
                          static_cast<unsigned>(key->text));
        else if (auto* m = std::get_if<MouseEvent>(&e))
            std::snprintf(buf, sizeof buf, "mouse(%d,%d,%d,%d) ", m->column, m->row, m->left, m->right);
        else std::snprintf(buf, sizeof buf, "resize ");
        s += buf;
    }
    return s;
}

struct Case {
    const char* bytes;
    std::vector<InputEvent> events;
};

void run_table(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        auto got = decode(c.bytes);
        EXPECT_EQ(got, c.events) << "bytes: " << ::testing::PrintToString(std::string(c.bytes)) << " gave " << show(got);
    }
}

TEST(KeyDecoder, PlainKeys) {
    run_table({
        {"a", {k('a', 0x1E)}},
        {"Q", {k('Q', 0x10)}},
        {"1", {k('1', 0x02)}},
        {"0", {k('0', 0x0B)}},
        {" ", {k(' ', 0x39)}},
        {"?", {k('?', 0x35)}},
        {"\r", {k(13, 0x1C)}},
        {"\x7f", {k(8, 0x0E)}},
        {"\b", {k(8, 0x0E)}},
        {"\t", {k(9, 0x0F)}},
        {"\x03", {k(3, 0x2E)}},
        {"\x1b", {k(27, 0x01)}},
        {"ab", {k('a', 0x1E), k('b', 0x30)}},
    });
}

TEST(KeyDecoder, FunctionKeysInEveryForm) {
    run_table({
        {"\x1bOP", {ext(0x3B)}},   {"\x1bOQ", {ext(0x3C)}},   {"\x1bOR", {ext(0x3D)}},   {"\x1bOS", {ext(0x3E)}},
        {"\x1b[11~", {ext(0x3B)}}, {"\x1b[12~", {ext(0x3C)}}, {"\x1b[13~", {ext(0x3D)}}, {"\x1b[14~", {ext(0x3E)}},
        {"\x1b[15~", {ext(0x3F)}}, {"\x1b[17~", {ext(0x40)}}, {"\x1b[18~", {ext(0x41)}}, {"\x1b[19~", {ext(0x42)}},
        {"\x1b[20~", {ext(0x43)}}, {"\x1b[21~", {ext(0x44)}}, {"\x1b[23~", {ext(0x85)}}, {"\x1b[24~", {ext(0x86)}},
        {"\x1b[[A", {ext(0x3B)}},  {"\x1b[[B", {ext(0x3C)}},  {"\x1b[[C", {ext(0x3D)}},  {"\x1b[[D", {ext(0x3E)}},
        {"\x1b[[E", {ext(0x3F)}},
        {"\x1b[1;2P", {ext(0x54)}}, {"\x1b[1;5Q", {ext(0x5F)}}, {"\x1b[15;3~", {ext(0x6C)}}, {"\x1b[24;5~", {ext(0x8A)}},
    });
}

TEST(KeyDecoder, CursorAndEditingKeys) {
    run_table({
        {"\x1b[A", {ext(0x48)}},  {"\x1b[B", {ext(0x50)}},  {"\x1b[C", {ext(0x4D)}},  {"\x1b[D", {ext(0x4B)}},
        {"\x1bOA", {ext(0x48)}},  {"\x1bOB", {ext(0x50)}},  {"\x1bOC", {ext(0x4D)}},  {"\x1bOD", {ext(0x4B)}},
        {"\x1b[H", {ext(0x47)}},  {"\x1b[F", {ext(0x4F)}},  {"\x1bOH", {ext(0x47)}},  {"\x1bOF", {ext(0x4F)}},
        {"\x1b[1~", {ext(0x47)}}, {"\x1b[4~", {ext(0x4F)}}, {"\x1b[7~", {ext(0x47)}}, {"\x1b[8~", {ext(0x4F)}},
        {"\x1b[5~", {ext(0x49)}}, {"\x1b[6~", {ext(0x51)}}, {"\x1b[2~", {ext(0x52)}}, {"\x1b[3~", {ext(0x53)}},
        {"\x1b[Z", {ext(0x0F)}},
    });
}

TEST(KeyDecoder, ModifiersGiveThePcCodesOfTheCombination) {
    run_table({
        {"\x1b[1;5A", {ext(0x8D)}},  // Ctrl+Up
        {"\x1b[1;5D", {ext(0x73)}},  // Ctrl+Left
        {"\x1b[1;5C", {ext(0x74)}},
        {"\x1b[1;5H", {ext(0x77)}},
        {"\x1b[1;5F", {ext(0x75)}},
        {"\x1b[5;5~", {ext(0x84)}},  // Ctrl+PgUp
        {"\x1b[6;5~", {ext(0x76)}},
        {"\x1b[1;3B", {ext(0xA0)}},  // Alt+Down
        {"\x1b[1;2A", {ext(0x48)}},  // Shift+Up: the PC has no code of its own
        {"\x1b[3;2~", {ext(0x53)}},
        {"\x1b[5^", {ext(0x84)}},    // rxvt's Ctrl form
    });
}

TEST(KeyDecoder, AltLettersAsEscapePrefixOrMetaByte) {
    const char* letters = "qwertyuiopasdfghjklzxcvbnm";
    const uint8_t scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                             0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    for (int i = 0; letters[i]; ++i) {
        char esc_form[] = {'\x1b', letters[i], 0};
        EXPECT_EQ(decode(esc_form), std::vector<InputEvent>{ext(scans[i])}) << letters[i];
        char upper[] = {'\x1b', static_cast<char>(letters[i] - 32), 0};
        EXPECT_EQ(decode(upper), std::vector<InputEvent>{ext(scans[i])}) << letters[i];
        char meta[] = {static_cast<char>(0x80 | letters[i]), 0};
        EXPECT_EQ(decode(meta), std::vector<InputEvent>{ext(scans[i])}) << letters[i];
    }
    run_table({
        {"\x1b" "1", {ext(0x78)}},
        {"\xe1x", {ext(0x1E), k('x', 0x2D)}},  // meta a, not the start of a UTF-8 character
        {"\x1b\x1b", {k(27, 1), k(27, 1)}},
        {"\x1b\r", {k(27, 1), k(13, 0x1C)}},
    });
}

TEST(KeyDecoder, Utf8CharactersOfTheCodePage) {
    run_table({
        {"\xc3\xa9", {k(0x82, 0)}},          // é
        {"\xc3\xbc", {k(0x81, 0)}},          // ü
        {"\xc2\xa3", {k(0x9C, 0)}},          // £
        {"\xc3\x9f", {k(0xE1, 0)}},          // ß
        {"\xe2\x94\x80", {k(0xC4, 0)}},      // ─
        {"\xe2\x96\xa0", {k(0xFE, 0)}},      // ■ is: its byte, no character beside it
        // What the code page lacks comes as its stand-in with the character.
        {"\xe2\x82\xac", {lacking(0x20AC)}},  // €
        {"\xe2\x80\x94", {lacking(0x2014)}},  // the em dash
        {"\xc3\xb8", {lacking(0xF8)}},         // ø
        {"\xf0\x9f\x98\x80x", {lacking(0x1F600), k('x', 0x2D)}},  // an emoji
        {"\xe2\x98\xba", {lacking(0x263A)}},  // ☺, the glyph of a control byte
        {"\xc2\x85", {}},                       // a C1 control is no character typed
    });
}

// Alt from a terminal that sets the eighth bit, in a UTF-8 locale: the Latin-1
// character of letter | 0x80. Only a terminal known to do so makes it Alt; from
// any other it is the letter the user typed.
TEST(KeyDecoder, Utf8FormOfTheEighthBitIsAltOnlyFromATerminalThatSendsIt) {
    struct Utf8Case {
        const char* bytes;
        std::vector<InputEvent> typed;    // from a terminal that sends Alt as Esc
        std::vector<InputEvent> as_meta;  // from one that sets the eighth bit
    };
    const std::vector<Utf8Case> cases = {
        {"\xc3\xb1", {k(0xA4, 0)}, {ext(0x10)}},  // ñ: Alt+Q
        {"\xc3\xa1", {k(0xA0, 0)}, {ext(0x1E)}},  // á: Alt+A
        {"\xc3\xa4", {k(0x84, 0)}, {ext(0x20)}},  // ä: Alt+D
        {"\xc3\xa9", {k(0x82, 0)}, {ext(0x17)}},  // é: Alt+I
        {"\xc3\xa3", {lacking(0xE3)}, {ext(0x2E)}},  // ã: not in the code page; Alt+C
        {"\xc3\x91", {k(0xA5, 0)}, {ext(0x10)}},  // Ñ: Alt+Shift+Q
        {"\xc2\xb1", {k(0xF1, 0)}, {ext(0x78)}},  // ±: Alt+1
        {"\xc2\xa0", {k(0xFF, 0)}, {k(0xFF, 0)}},  // no-break space: Alt+Space has no code
        {"\xe2\x94\x80", {k(0xC4, 0)}, {k(0xC4, 0)}},  // beyond Latin-1: always a character
        {"\x1bq", {ext(0x10)}, {ext(0x10)}},
    };
    for (const auto& c : cases) {
        for (bool meta : {false, true}) {
            pc::KeyDecoder d;
            d.set_eight_bit_meta(meta);
            d.feed(c.bytes);
            d.flush();
            std::vector<InputEvent> got;
            while (auto e = d.take()) got.push_back(*e);
            EXPECT_EQ(got, meta ? c.as_meta : c.typed)
                << ::testing::PrintToString(std::string(c.bytes)) << " meta " << meta << " gave " << show(got);
        }
    }
}

// The terminal's answer to the query of its Esc-prefixed Alt mode says which form
// comes; the answer itself is no key.
TEST(KeyDecoder, TheModeAnswerTellsWhetherAltSetsTheEighthBit) {
    run_table({
        {"\x1b[?1036;2$y\xc3\xb1", {ext(0x10)}},         // known and off: eighth bit
        {"\x1b[?1036;4$y\xc3\xb1", {ext(0x10)}},         // permanently off
        {"\x1b[?1036;1$y\xc3\xb1", {k(0xA4, 0)}},        // on: ñ is ñ
        {"\x1b[?1036;0$y\xc3\xb1", {k(0xA4, 0)}},        // unknown mode: ñ is ñ
        {"\x1b[?1039;2$y\xc3\xb1", {k(0xA4, 0)}},        // another mode
        {"\x1b[?1036;2$y\x1b[?1036;1$y\xc3\xb1", {k(0xA4, 0)}},  // the last answer counts
        {"\x1b[?1036;2$yq", {k('q', 0x10)}},               // plain letters stay letters
    });
}

TEST(KeyDecoder, MouseReportsTrackTheButtons) {
    run_table({
        {"\x1b[<0;10;5M", {MouseEvent{9, 4, true, false}}},
        {"\x1b[<0;10;5M\x1b[<0;10;5m", {MouseEvent{9, 4, true, false}, MouseEvent{9, 4, false, false}}},
        {"\x1b[<2;1;1M\x1b[<0;3;3M\x1b[<2;3;3m",
         {MouseEvent{0, 0, false, true}, MouseEvent{2, 2, true, true}, MouseEvent{2, 2, true, false}}},
        {"\x1b[<32;4;4M\x1b[<64;4;4M\x1b[<65;4;4M\x1b[<1;4;4M", {}},  // motion, wheel, middle
        {"\x1b[<16;2;3M", {MouseEvent{1, 2, true, false}}},          // Ctrl+click is a click
        {"\x1b[M !!\x1b[M#!!", {MouseEvent{0, 0, true, false}, MouseEvent{0, 0, false, false}}},  // old form
    });
}

TEST(KeyDecoder, UnknownAndIgnoredSequencesLeaveNothing) {
    run_table({
        {"\x1b[I", {}},
        {"\x1b[O", {}},
        {"\x1b[99~", {}},
        {"\x1b[?1;2c", {}},
        {"\x1b[200~x\x1b[201~", {k('x', 0x2D)}},
        {"\x1b[1;5X", {}},
        {"\x1bOz", {}},
        {"\x1b[12;\x1b[A", {ext(0x48)}},  // broken off by a new sequence
        {"\x1b[1;", {}},                  // cut short, then nothing more came
    });
}

// The strings terminals answer with (kitty's graphics reply, OSC colour
// answers, DCS reports) are no keys, whole or in pieces; typed alone, Alt+P,
// Alt+] and Alt+_ are the keys they always were.
TEST(KeyDecoder, AnswerStringsLeaveNothing) {
    run_table({
        {"\x1b_Gi=31;OK\x1b\\x", {k('x', 0x2D)}},
        {"\x1b]11;rgb:0000/0000/aaaa\ax", {k('x', 0x2D)}},
        {"\x1b]4;1;rgb:aa/00/00\x1b\\", {}},
        {"\x1bP1$r0m\x1b\\x", {k('x', 0x2D)}},
        {"\x1bp", {ext(0x19)}},
        {"\x1bP", {ext(0x19)}},
    });
    pc::KeyDecoder d;
    for (char c : std::string("\x1b_Gi=31;EINVAL:bad\x1b\\q")) d.feed(std::string_view(&c, 1));
    std::vector<InputEvent> got;
    while (auto e = d.take()) got.push_back(*e);
    EXPECT_EQ(got, (std::vector<InputEvent>{k('q', 0x10)}));
}

// The answers to the terminal's own queries are counted, by kind.
TEST(KeyDecoder, CountsTheAnswersToQueries) {
    pc::KeyDecoder d;
    d.feed("\x1b[?1036;1$yx\x1b[?62;4c\x1b[?1;2cy");
    EXPECT_EQ(d.replies(), (pc::TerminalReplies{1, 2}));
    int keys = 0;
    while (d.take()) ++keys;
    EXPECT_EQ(keys, 2);
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
    pc::KeyDecoder d;
    for (char c : std::string("\x1b[1;5A\x1b[<0;12;7M\xc3\xa9\x1bOP")) {
        d.feed(std::string_view(&c, 1));
    }
    std::vector<InputEvent> got;
    while (auto e = d.take()) got.push_back(*e);
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(got, (std::vector<InputEvent>{ext(0x8D), MouseEvent{11, 6, true, false}, k(0x82, 0), ext(0x3B)}));
}

TEST(KeyDecoder, ALoneEscWaitsForTheTimeout) {
    pc::KeyDecoder d;
    d.feed("\x1b");
    EXPECT_FALSE(d.take());
    EXPECT_TRUE(d.pending());
    d.feed("[");
    EXPECT_FALSE(d.take());
    d.feed("B");
    EXPECT_EQ(d.take(), std::optional<InputEvent>(ext(0x50)));
    d.feed("\x1b");
    d.flush();
    EXPECT_EQ(d.take(), std::optional<InputEvent>(k(27, 1)));
    EXPECT_FALSE(d.pending());
    d.feed("\xc3");  // half a character; at the timeout it is Alt+C sent as a meta byte
    EXPECT_TRUE(d.pending());
    EXPECT_FALSE(d.take());
    d.flush();
    EXPECT_EQ(d.take(), std::optional<InputEvent>(ext(0x2E)));
}

}  // namespace
