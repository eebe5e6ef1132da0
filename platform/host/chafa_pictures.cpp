#include "platform/host/chafa_pictures.h"

#include <chafa.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/host/graphics_presenter.h"

namespace pc {
namespace {

// When the terminal does not tell its cell size, pictures are sized for cells of
// this many pixels (a common font); only the sixel and kitty forms use it.
constexpr int default_cell_width = 10;
constexpr int default_cell_height = 20;

struct ConfigUnref {
    void operator()(ChafaCanvasConfig* p) const { chafa_canvas_config_unref(p); }
};
struct CanvasUnref {
    void operator()(ChafaCanvas* p) const { chafa_canvas_unref(p); }
};
struct SymbolMapUnref {
    void operator()(ChafaSymbolMap* p) const { chafa_symbol_map_unref(p); }
};
struct TermInfoUnref {
    void operator()(ChafaTermInfo* p) const { chafa_term_info_unref(p); }
};
struct GStringFree {
    void operator()(GString* p) const { g_string_free(p, TRUE); }
};

// The escape sequences of the chosen form, from the library's own terminal table:
// the form is decided here, not by whatever the user's environment says.
std::unique_ptr<ChafaTermInfo, TermInfoUnref> term_info_for(GraphicsProtocol protocol) {
    const char* term = protocol == GraphicsProtocol::kitty   ? "TERM=xterm-kitty"
                       : protocol == GraphicsProtocol::sixel ? "TERM=foot"
                                                             : "TERM=xterm-256color";
    std::string term_entry(term), colour_entry("COLORTERM=truecolor");
    gchar* env[] = {term_entry.data(), colour_entry.data(), nullptr};
    return std::unique_ptr<ChafaTermInfo, TermInfoUnref>(chafa_term_db_detect(chafa_term_db_get_default(), env));
}

// The frame (whose pixels graphics_presenter.cpp has checked) over columns x rows cells.
std::string print_cells(const Frame& frame, int columns, int rows, const TerminalArea& area,
                        GraphicsProtocol protocol, bool utf8) {
    // The library's worker threads would not survive a fork (a program started
    // without exec, as the tests do): each frame is drawn in the calling thread.
    chafa_set_n_threads(1);
    std::unique_ptr<ChafaCanvasConfig, ConfigUnref> config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), columns, rows);
    chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    std::unique_ptr<ChafaSymbolMap, SymbolMapUnref> symbols;
    switch (protocol) {
        case GraphicsProtocol::kitty:
            chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_KITTY);
            break;
        case GraphicsProtocol::sixel:
            chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SIXELS);
            break;
        case GraphicsProtocol::blocks:
            chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SYMBOLS);
            symbols.reset(chafa_symbol_map_new());
            // The half blocks are UTF-8, which a terminal in another character
            // set would take partly as controls: there each cell is one colour.
            chafa_symbol_map_add_by_tags(
                symbols.get(), utf8 ? static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_VHALF | CHAFA_SYMBOL_TAG_SPACE |
                                                                   CHAFA_SYMBOL_TAG_SOLID)
                                    : CHAFA_SYMBOL_TAG_SPACE);
            chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
            break;
    }
    if (protocol != GraphicsProtocol::blocks) {
        int cw = default_cell_width, ch = default_cell_height;
        if (pixels_known(area)) {
            cw = std::max(1, area.pixel_width / area.columns);
            ch = std::max(1, area.pixel_height / area.rows);
        }
        if (protocol == GraphicsProtocol::kitty) {
            // Kitty scales the image to the cells itself: sending more pixels than
            // the screen has would only multiply the bytes of every frame.
            cw = std::min(cw, (frame.width + columns - 1) / columns);
            ch = std::min(ch, (frame.height + rows - 1) / rows);
        }
        chafa_canvas_config_set_cell_geometry(config.get(), cw, ch);
    }

    std::unique_ptr<ChafaCanvas, CanvasUnref> canvas(chafa_canvas_new(config.get()));
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGB8, frame.rgb.data(), frame.width, frame.height,
                                 frame.width * 3);
    auto info = term_info_for(protocol);
    std::unique_ptr<GString, GStringFree> printed(chafa_canvas_print(canvas.get(), info.get()));
    return std::string(printed->str, printed->len);
}

}  // namespace

void install_chafa_pictures() { install_cell_printer(print_cells); }

}  // namespace pc
