#include "platform/host/graphics_presenter.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/host/terminal_presenter.h"
#include "platform/hardware/video_memory.h"

namespace pc {
namespace {

// Kitty keeps every image it was sent; each new frame replaces the old one.
constexpr std::string_view kitty_delete_all = "\x1b_Ga=d\x1b\\";
constinit CellPrinter cell_printer = nullptr;

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }


}  // namespace

void install_cell_printer(CellPrinter printer) { cell_printer = printer; }

bool pixels_known(const TerminalArea& area) {
    return area.pixel_width > 0 && area.pixel_height > 0 && area.columns > 0 && area.rows > 0;
}

TerminalIdentity terminal_identity() {
    TerminalIdentity id;
    if (const char* t = std::getenv("TERM")) id.term = t;
    if (const char* p = std::getenv("TERM_PROGRAM")) id.term_program = p;
    const char* k = std::getenv("KITTY_WINDOW_ID");
    id.kitty_window = k && *k;
    return id;
}

GraphicsProtocol choose_graphics_protocol(GraphicsChoice choice, const TerminalIdentity& id) {
    switch (choice) {
        case GraphicsChoice::kitty: return GraphicsProtocol::kitty;
        case GraphicsChoice::sixel: return GraphicsProtocol::sixel;
        case GraphicsChoice::blocks: return GraphicsProtocol::blocks;
        case GraphicsChoice::automatic: break;
    }
    std::string_view term = id.term, program = id.term_program;
    // Inside tmux or screen the outer terminal's pictures do not get through.
    if (starts_with(term, "screen") || starts_with(term, "tmux")) return GraphicsProtocol::blocks;
    if (id.kitty_window || term.find("kitty") != std::string_view::npos || program == "kitty" ||
        starts_with(term, "xterm-ghostty") || program == "ghostty")
        return GraphicsProtocol::kitty;
    for (std::string_view sixel_term : {"mlterm", "foot", "wezterm", "yaft", "contour", "xterm-sixel"})
        if (starts_with(term, sixel_term)) return GraphicsProtocol::sixel;
    if (program == "WezTerm" || program == "mlterm") return GraphicsProtocol::sixel;
    return GraphicsProtocol::blocks;
}

TerminalArea terminal_area(int fd) {
    struct winsize ws {};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
    return {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

Frame current_frame() {
    const ScreenGeometry& g = screen_geometry();
    if (!g.graphics || g.width <= 0 || g.height <= 0) return {};
    return {g.width, g.height, screen_rgb()};
}

Placement fit_frame(int width, int height, const TerminalArea& area, GraphicsProtocol protocol) {
    if (width <= 0 || height <= 0 || area.columns <= 0 || area.rows <= 0) return {};
    double cell_w = 1.0, cell_h = 2.0;
    if (pixels_known(area)) {
        cell_w = static_cast<double>(area.pixel_width) / area.columns;
        cell_h = static_cast<double>(area.pixel_height) / area.rows;
    }
    int usable_rows = area.rows;
    if (protocol == GraphicsProtocol::sixel && usable_rows > 1) --usable_rows;
    double scale = std::min(area.columns * cell_w / width, usable_rows * cell_h / height);
    Placement p;
    p.columns = std::clamp(static_cast<int>(std::lround(width * scale / cell_w)), 1, area.columns);
    p.rows = std::clamp(static_cast<int>(std::lround(height * scale / cell_h)), 1, usable_rows);
    p.column = (area.columns - p.columns) / 2;
    p.row = (usable_rows - p.rows) / 2;
    return p;
}

namespace {

// The frame in the chosen form over columns x rows cells, without any placing:
// half blocks come as rows of cells separated by newlines. Empty for a frame
// that does not hold its pixels or no cells.
std::string print_cells(const Frame& frame, int columns, int rows, const TerminalArea& area,
                        GraphicsProtocol protocol, bool utf8) {
    if (frame.width <= 0 || frame.height <= 0 || columns <= 0 || rows <= 0 ||
        frame.rgb.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 3)
        return {};
    if (!cell_printer) return {};
    return cell_printer(frame, columns, rows, area, protocol, utf8);
}

}  // namespace

std::string encode_frame(const Frame& frame, const Placement& placement, const TerminalArea& area,
                         GraphicsProtocol protocol, bool utf8) {
    const std::string cells = print_cells(frame, placement.columns, placement.rows, area, protocol, utf8);
    if (cells.empty()) return {};
    std::string_view body(cells);

    std::string out;
    out.reserve(body.size() + static_cast<size_t>(placement.rows) * 12 + 16);
    if (protocol == GraphicsProtocol::blocks) {
        // Each row of cells goes to its own place: the picture may stand off the
        // left edge, where a newline would not bring the cursor back.
        int row = placement.row;
        while (true) {
            size_t nl = body.find('\n');
            append_cursor_move(out, placement.column, row++);
            out += body.substr(0, nl);
            if (nl == std::string_view::npos) break;
            body.remove_prefix(nl + 1);
        }
    } else {
        append_cursor_move(out, placement.column, placement.row);
        out += body;
    }
    out += "\x1b[0m";
    return out;
}

std::string encode_frame_at_cursor(const Frame& frame, const TerminalArea& area, GraphicsProtocol protocol,
                                   bool utf8) {
    // The prompt that follows keeps a row, so that the whole picture stands on
    // the screen above it.
    TerminalArea room = area;
    if (room.rows > 1) --room.rows;
    const Placement fit = fit_frame(frame.width, frame.height, room, protocol);
    const std::string cells = print_cells(frame, fit.columns, fit.rows, area, protocol, utf8);
    if (cells.empty()) return {};
    std::string out;
    out.reserve(cells.size() + static_cast<size_t>(fit.rows) * 8 + 8);
    // Each row ends with the colours reset: a line scrolled in at the bottom
    // would otherwise take the last cell's background across the screen. The
    // line ends hold a carriage return, whatever the terminal's output modes.
    // A kitty or sixel image is one sequence, left at its end by the cursor.
    std::string_view body(cells);
    if (protocol != GraphicsProtocol::blocks) return out.append(body).append("\x1b[0m\r\n");
    if (body.ends_with('\n')) body.remove_suffix(1);
    while (true) {
        const size_t nl = body.find('\n');
        out += body.substr(0, nl);
        out += "\x1b[0m\r\n";
        if (nl == std::string_view::npos) break;
        body.remove_prefix(nl + 1);
    }
    return out;
}

void GraphicsPresenter::present(uint64_t now, const TerminalArea& area, const std::function<Frame()>& fetch) {
    if (last_draw_ && now < *last_draw_ + frame_interval_ms) {
        pending_ = true;
        return;
    }
    pending_ = false;
    Frame frame = fetch();
    if (frame.width <= 0 || frame.height <= 0) return;
    if (showing_ && valid_ && area == shown_area_ && frame == shown_) return;
    Placement placement = fit_frame(frame.width, frame.height, area, protocol_);
    if (placement.columns <= 0) return;

    std::string out = "\x1b[?25l";
    if (protocol_ == GraphicsProtocol::kitty) out += kitty_delete_all;
    // A picture in another place (or the first) would leave the old one around it.
    if (!showing_ || !valid_ || placement != shown_placement_) out += "\x1b[0m\x1b[2J";
    out += encode_frame(frame, placement, area, protocol_, utf8_);
    out_.write(out);
    showing_ = true;
    valid_ = true;
    shown_ = std::move(frame);
    shown_area_ = area;
    shown_placement_ = placement;
    last_draw_ = now;
}

std::optional<uint64_t> GraphicsPresenter::due() const {
    if (!pending_ || !last_draw_) return std::nullopt;
    return *last_draw_ + frame_interval_ms;
}

void GraphicsPresenter::leave() {
    if (showing_) {
        std::string out;
        if (protocol_ == GraphicsProtocol::kitty) out += kitty_delete_all;
        out += "\x1b[0m\x1b[2J";
        out_.write(out);
    }
    showing_ = false;
    pending_ = false;
    shown_ = Frame{};
}

void GraphicsPresenter::invalidate() { valid_ = false; }

}  // namespace pc
