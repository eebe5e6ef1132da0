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

}  // namespace
