#pragma once
// The monitor of the text screen on a terminal: keeps a copy of what the terminal
// shows and, at each turn, sends only the cells that differ (cursor addressing,
// colours, the code page 437 glyph in the terminal's character set), then puts
// the terminal's cursor where the BIOS cursor is in the BIOS cursor's shape, or
// hides it. The screen stands at an origin on a terminal larger than it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/hardware/text_screen.h"
#include "platform/host/screen_placement.h"
#include "platform/host/terminal_charset.h"
#include "platform/host/terminal_colours.h"

namespace pc {

// Where the presenter's bytes go: the terminal, or a string in a test.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

// Appends the sequence that puts the terminal's cursor on a 0-based cell.
void append_cursor_move(std::string& s, int col, int row);

class TerminalPresenter {
public:
    TerminalPresenter(OutputSink& out, ColourForm colours, const TerminalCharset& charset = utf8_charset())
        : out_(out), colours_(colours), charset_(charset) {}

    void present(const BiosData& screen);
    // The terminal no longer shows what the copy says (cleared, resized, drawn on
    // by another program): the next present draws every cell.
    void invalidate();
    // Where the screen's top-left cell stands on the terminal; a change draws
    // every cell at the next present.
    void set_origin(ScreenOrigin origin);

private:
    void append_colours(std::string& s, uint8_t attribute) const;

    OutputSink& out_;
    ColourForm colours_;
    const TerminalCharset& charset_;
    ScreenOrigin origin_;
    bool valid_ = false;
    std::array<uint8_t, screen_bytes> shown_{};
    uint32_t generation_ = 0;
    int cursor_col_ = -1, cursor_row_ = -1;
    bool cursor_visible_ = false;
    int cursor_shape_ = -1;  // the shape sequence's number last sent, -1 none
};

}  // namespace pc
