#pragma once
// The monitor in a graphics mode: the visible pixels of the current mode through
// the colour registers, drawn on the terminal in the best picture form it offers
// (kitty graphics, sixel, else true-colour half blocks), scaled to the terminal
// with the aspect kept. A fade rewrites the colour registers many times a second;
// drawing each step would flood a slow terminal, so frames are drawn at most
// once per frame interval, and a change inside the interval waits for the next
// turn after it rather than being dropped, so the last step of a fade is shown.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine_profile.h"
#include "platform/host/terminal_presenter.h"

namespace pc {

enum class GraphicsProtocol { kitty, sixel, blocks };

// What the environment says about the terminal.
struct TerminalIdentity {
    std::string term;          // TERM
    std::string term_program;  // TERM_PROGRAM
    bool kitty_window = false; // KITTY_WINDOW_ID is set
};
TerminalIdentity terminal_identity();

// kitty for kitty (and terminals that speak its protocol: WezTerm, Ghostty),
// sixel for terminals known to draw sixels, else blocks; a profile choice other
// than automatic wins.
GraphicsProtocol choose_graphics_protocol(GraphicsChoice choice, const TerminalIdentity& identity);

// The terminal's size in cells and, when the terminal tells it, in pixels (0 when not).
struct TerminalArea {
    int columns = 0, rows = 0;
    int pixel_width = 0, pixel_height = 0;
    bool operator==(const TerminalArea&) const = default;
};
// The size of the terminal on fd; all 0 when it cannot be asked.
TerminalArea terminal_area(int fd);
// Whether the terminal told its size in pixels too.
bool pixels_known(const TerminalArea& area);

// The picture of the screen: width x height pixels of red, green, blue.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool operator==(const Frame&) const = default;
};
// The current graphics screen through the colour registers; empty in a text mode.
Frame current_frame();

// Where on the terminal the picture goes, in cells (0-based), and how large.
struct Placement {
    int column = 0, row = 0, columns = 0, rows = 0;
    bool operator==(const Placement&) const = default;
};
// The largest placement with the picture's aspect (square pixels) inside the
// terminal, centred. The cells' shape comes from the pixel size when known,
// else a cell is taken as twice as tall as wide. Sixel images keep off the last
// row, where drawing would scroll the screen.
Placement fit_frame(int width, int height, const TerminalArea& area, GraphicsProtocol protocol);

// What turns a frame into the terminal's picture form over columns x rows cells,
// without any placing (half blocks as rows of cells separated by newlines;
// without utf8, for a terminal in another character set, coloured spaces). The
// picture library is loaded only by a program that shows pictures: it installs
// its printer (chafa_pictures.h) before it boots; without one no picture is drawn.
using CellPrinter = std::string (*)(const Frame& frame, int columns, int rows, const TerminalArea& area,
                                    GraphicsProtocol protocol, bool utf8);
void install_cell_printer(CellPrinter printer);

// The bytes that draw frame at placement, cursor addressing included.
std::string encode_frame(const Frame& frame, const Placement& placement, const TerminalArea& area,
                         GraphicsProtocol protocol, bool utf8 = true);

// The bytes that draw frame at the cursor on the terminal's normal screen, to
// stay there after the program: from the cursor's line down, as wide as the
// terminal allows with a row kept for what follows, ending at the start of the
// line below the picture. Nothing for an empty frame.
std::string encode_frame_at_cursor(const Frame& frame, const TerminalArea& area, GraphicsProtocol protocol,
                                   bool utf8 = true);

class GraphicsPresenter {
public:
    static constexpr uint64_t frame_interval_ms = 50;  // at most 20 frames a second

    // utf8: the terminal reads UTF-8 (else half blocks cannot be sent).
    GraphicsPresenter(OutputSink& out, GraphicsProtocol protocol, bool utf8 = true)
        : out_(out), protocol_(protocol), utf8_(utf8) {}

    // A turn at time now: draws the frame that fetch gives when it differs from
    // what is shown and the interval since the last frame has passed; inside the
    // interval the frame is only marked to be drawn at the next turn after it.
    void present(uint64_t now, const TerminalArea& area, const std::function<Frame()>& fetch);
    // When a marked frame is due; nothing when no frame waits.
    std::optional<uint64_t> due() const;
    // Removes the picture from the terminal (a text mode was set).
    void leave();
    // The terminal no longer shows the picture (cleared, resized): the next turn draws.
    void invalidate();
    bool showing() const { return showing_; }
    GraphicsProtocol protocol() const { return protocol_; }

private:
    OutputSink& out_;
    GraphicsProtocol protocol_;
    bool utf8_ = true;
    bool showing_ = false;  // a picture may stand on the terminal
    bool valid_ = false;    // and it is the one shown_ holds
    bool pending_ = false;
    std::optional<uint64_t> last_draw_;
    Frame shown_;
    TerminalArea shown_area_;
    Placement shown_placement_;
};

}  // namespace pc
