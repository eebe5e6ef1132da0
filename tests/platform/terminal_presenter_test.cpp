#include "platform/host/terminal_presenter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct PresenterSink : pc::OutputSink {
    std::string bytes;
    void write(std::string_view b) override { bytes.append(b); }
};

pc::BiosData blank_screen() {
    pc::BiosData d{};
    for (int i = 0; i < pc::screen_bytes; i += 2) {
        d.cells[i] = ' ';
        d.cells[i + 1] = 7;
    }
    d.cursor_start = 0x20;  // hidden
    d.cursor_end = 7;
    return d;
}

void put(pc::BiosData& d, int col, int row, uint8_t ch, uint8_t attr) {
    d.cells[(row * 80 + col) * 2] = ch;
    d.cells[(row * 80 + col) * 2 + 1] = attr;
    ++d.generation;
}

TEST(TerminalPresenter, DrawsOnlyTheCellsThatChanged) {
    PresenterSink sink;
    pc::TerminalPresenter presenter(sink, pc::ColourForm::ansi16);
    pc::BiosData d = blank_screen();
    presenter.present(d);
    EXPECT_GT(sink.bytes.size(), 2000u);  // the first time: every cell
    sink.bytes.clear();
    presenter.present(d);
    EXPECT_EQ(sink.bytes, "");  // nothing changed, nothing sent

    put(d, 4, 2, 0xDF, 0x1E);  // yellow on blue
    put(d, 5, 2, 0xC4, 0x1E);
    put(d, 79, 24, 0x1B, 0x9C);  // light red on blue, blink bit set
    presenter.present(d);
    EXPECT_EQ(sink.bytes, "\x1b[?25l\x1b[3;5H\x1b[93;44m▀─\x1b[25;80H\x1b[91;44m←");
}

TEST(TerminalPresenter, TrueColourAndTheCursor) {
    PresenterSink sink;
    pc::TerminalPresenter presenter(sink, pc::ColourForm::truecolor);
    pc::BiosData d = blank_screen();
    presenter.present(d);
    sink.bytes.clear();
    put(d, 0, 0, 'A', 0x47);
    d.cursor_start = 6;
    d.cursor_col = 10;
    d.cursor_row = 3;
    presenter.present(d);
    EXPECT_EQ(sink.bytes, "\x1b[?25l\x1b[1;1H\x1b[38;2;170;170;170;48;2;170;0;0mA\x1b[3 q\x1b[4;11H\x1b[?25h");
    sink.bytes.clear();
    d.cursor_start = 0x26;  // hidden again, nothing else
    presenter.present(d);
    EXPECT_EQ(sink.bytes, "\x1b[?25l");
}

TEST(TerminalPresenter, NoCellByteReachesTheTerminalRaw) {
    PresenterSink sink;
    pc::TerminalPresenter presenter(sink, pc::ColourForm::ansi16);
    pc::BiosData d = blank_screen();
    for (int i = 0; i < 256; ++i) put(d, i % 80, i / 80, static_cast<uint8_t>(i), 7);
    presenter.present(d);
    // Every escape byte sent starts one of the presenter's own sequences.
    for (size_t at = sink.bytes.find('\x1b'); at != std::string::npos; at = sink.bytes.find('\x1b', at + 1))
        EXPECT_EQ(sink.bytes[at + 1], '[') << at;
    for (char c : sink.bytes) EXPECT_FALSE(c >= 0 && c < 0x20 && c != 0x1b) << int(c);
    presenter.invalidate();
    sink.bytes.clear();
    presenter.present(d);
    EXPECT_GT(sink.bytes.size(), 2000u);
}

// The BIOS cursor's scan lines reach the terminal as its shape (blinking, as the
// PC's cursor blinks), each change once, and again after the terminal was drawn on.
TEST(TerminalPresenter, TheBiosCursorShapeReachesTheTerminal) {
    struct ShapeCase {
        uint8_t start, end;
        const char* sent;  // after the first drawing, with the cursor moved to 0,0
    };
    const ShapeCase cases[] = {
        {6, 7, "\x1b[3 q\x1b[1;1H\x1b[?25h"},      // the colour adapters' underline
        {0, 7, "\x1b[1 q\x1b[1;1H\x1b[?25h"},      // their block (the editor's insert mode)
        {4, 7, "\x1b[1 q\x1b[1;1H\x1b[?25h"},      // half a cell is a block
        {13, 14, "\x1b[3 q\x1b[1;1H\x1b[?25h"},    // the VGA's underline
        {11, 12, "\x1b[3 q\x1b[1;1H\x1b[?25h"},    // the monochrome adapter's
        {0, 15, "\x1b[1 q\x1b[1;1H\x1b[?25h"},     // the VGA's block
        {0x20, 7, ""},                               // hidden: no shape, no cursor
        {7, 6, ""},                                  // start after end: hidden too
    };
    for (const auto& c : cases) {
        PresenterSink sink;
        pc::TerminalPresenter presenter(sink, pc::ColourForm::ansi16);
        pc::BiosData d = blank_screen();
        presenter.present(d);
        sink.bytes.clear();
        d.cursor_start = c.start;
        d.cursor_end = c.end;
        presenter.present(d);
        EXPECT_EQ(sink.bytes, c.sent) << int(c.start) << "-" << int(c.end);
    }

    PresenterSink sink;
    pc::TerminalPresenter presenter(sink, pc::ColourForm::ansi16);
    pc::BiosData d = blank_screen();
    d.cursor_start = 6;
    presenter.present(d);
    sink.bytes.clear();
    d.cursor_start = 0;  // Ins: block
    presenter.present(d);
    EXPECT_EQ(sink.bytes, "\x1b[1 q");
    sink.bytes.clear();
    presenter.present(d);
    EXPECT_EQ(sink.bytes, "");  // once only
    d.cursor_start = 0x20;
    presenter.present(d);
    d.cursor_start = 0;
    sink.bytes.clear();
    presenter.present(d);
    EXPECT_EQ(sink.bytes, "\x1b[1;1H\x1b[?25h");  // shown again, the shape still holds
    presenter.invalidate();
    sink.bytes.clear();
    presenter.present(d);
    EXPECT_NE(sink.bytes.find("\x1b[1 q"), std::string::npos);  // redrawn: the shape again
}

// A small change in each locale's form: UTF-8 as ever; the frame glyphs through
// the line-drawing set, switched back after them, and a letter in the codeset
// or its stand-in.
TEST(TerminalPresenter, ASmallChangeInEachLocale) {
    struct Case {
        const char* codeset;
        std::string sent;
    } cases[] = {
        {"UTF-8", "\x1b[?25l\x1b[3;5H\x1b[93;44m▀─é\x1b[25;80H\x1b[91;44m║"},
        {"ANSI_X3.4-1968", "\x1b[?25l\x1b[3;5H\x1b[93;44m\x1b(0oq\x1b(Be\x1b[25;80H\x1b[91;44m\x1b(0x\x1b(B"},
        {"ISO-8859-1", "\x1b[?25l\x1b[3;5H\x1b[93;44m\x1b(0oq\xE9\x1b[25;80H\x1b[91;44mx\x1b(B"},
    };
    for (const auto& c : cases) {
        const pc::TerminalCharset charset(c.codeset, true, pc::BoxGlyphs::automatic);
        PresenterSink sink;
        pc::TerminalPresenter presenter(sink, pc::ColourForm::ansi16, charset);
        pc::BiosData d = blank_screen();
        presenter.present(d);
        sink.bytes.clear();
        put(d, 4, 2, 0xDF, 0x1E);
        put(d, 5, 2, 0xC4, 0x1E);
        put(d, 6, 2, 0x82, 0x1E);
        put(d, 79, 24, 0xBA, 0x9C);
        presenter.present(d);
        EXPECT_EQ(sink.bytes, c.sent) << c.codeset;
    }
}

// Every byte of the code page on the screen at once: in no locale does a cell
// send a control but the presenter's own sequences, and never a C1 byte outside
// UTF-8; the terminal is left in ASCII.
TEST(TerminalPresenter, NoControlInAnyLocale) {
    for (const char* codeset : {"UTF-8", "ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "KOI8-R"}) {
        const pc::TerminalCharset charset(codeset, true, pc::BoxGlyphs::automatic);
        PresenterSink sink;
        pc::TerminalPresenter presenter(sink, pc::ColourForm::ansi16, charset);
        pc::BiosData d = blank_screen();
        for (int i = 0; i < 256; ++i) put(d, i % 80, i / 80, static_cast<uint8_t>(i), 7);
        presenter.present(d);
        const std::string& b = sink.bytes;
        for (size_t at = b.find('\x1b'); at != std::string::npos; at = b.find('\x1b', at + 1))
            EXPECT_TRUE(b[at + 1] == '[' || b.compare(at, 3, "\x1b(0") == 0 || b.compare(at, 3, "\x1b(B") == 0)
                << codeset << " " << at;
        for (char c : b) {
            const auto u = static_cast<uint8_t>(c);
            EXPECT_FALSE((u < 0x20 && u != 0x1b) || u == 0x7F) << codeset << " " << int(u);
            if (!charset.utf8()) {
                EXPECT_FALSE(u >= 0x80 && u < 0xA0) << codeset << " " << int(u);
            }
        }
        EXPECT_EQ(b.rfind("\x1b(0") == std::string::npos, charset.utf8()) << codeset;
        if (!charset.utf8()) {
            EXPECT_GT(b.rfind("\x1b(B"), b.rfind("\x1b(0")) << codeset;
        }
    }
}

// On a larger terminal every cell and the cursor are addressed from the
// screen's origin; a new origin draws the screen whole there.
TEST(TerminalPresenter, DrawsAtTheOrigin) {
    PresenterSink sink;
    pc::TerminalPresenter presenter(sink, pc::ColourForm::ansi16);
    presenter.set_origin({10, 3});
    pc::BiosData d = blank_screen();
    presenter.present(d);
    EXPECT_EQ(sink.bytes.find("\x1b[?25l\x1b[4;11H"), 0u);
    EXPECT_NE(sink.bytes.find("\x1b[28;11H"), std::string::npos);  // the last row
    EXPECT_EQ(sink.bytes.find("\x1b[29;"), std::string::npos);
    sink.bytes.clear();
    put(d, 79, 24, 'x', 7);
    d.cursor_start = 6;
    d.cursor_col = 2;
    d.cursor_row = 1;
    presenter.present(d);
    EXPECT_EQ(sink.bytes, "\x1b[?25l\x1b[28;90H\x1b[22;37;40mx\x1b[3 q\x1b[5;13H\x1b[?25h");
    sink.bytes.clear();
    presenter.set_origin({10, 3});
    presenter.present(d);
    EXPECT_EQ(sink.bytes, "");  // the same origin: nothing to draw
    presenter.set_origin({0, 0});
    presenter.present(d);
    EXPECT_GT(sink.bytes.size(), 2000u);
    EXPECT_EQ(sink.bytes.find("\x1b[?25l\x1b[1;1H"), 0u);
}

}  // namespace
