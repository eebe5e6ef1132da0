#include "platform/host/chafa_pictures.h"

#include <chafa.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/host/graphics_presenter.h"
#include "platform/host/shared_library.h"

namespace pc {
namespace {

// The library's functions this file uses, found when the first picture is
// drawn (shared_library.h); the types are its header's own.
struct Chafa {
    SharedLibrary library{"libchafa.so.0"};
    PICTRA_LIBRARY_FUNCTION(chafa_set_n_threads);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_config_new);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_config_unref);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_config_set_geometry);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_config_set_canvas_mode);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_config_set_dither_mode);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_config_set_pixel_mode);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_config_set_symbol_map);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_config_set_cell_geometry);
    PICTRA_LIBRARY_FUNCTION(chafa_symbol_map_new);
    PICTRA_LIBRARY_FUNCTION(chafa_symbol_map_unref);
    PICTRA_LIBRARY_FUNCTION(chafa_symbol_map_add_by_tags);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_new);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_unref);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_draw_all_pixels);
    PICTRA_LIBRARY_FUNCTION(chafa_canvas_print);
    PICTRA_LIBRARY_FUNCTION(chafa_term_db_get_default);
    PICTRA_LIBRARY_FUNCTION(chafa_term_db_detect);
    PICTRA_LIBRARY_FUNCTION(chafa_term_info_unref);
    // GLib comes with the library; its string is the one the library returns.
    PICTRA_LIBRARY_FUNCTION(g_string_free);
};

// Loaded once, at the first picture, and kept for the run.
Chafa& chafa() {
    static Chafa loaded;
    return loaded;
}

// When the terminal does not tell its cell size, pictures are sized for cells of
// this many pixels (a common font); only the sixel and kitty forms use it.
constexpr int default_cell_width = 10;
constexpr int default_cell_height = 20;

struct ConfigUnref {
    void operator()(ChafaCanvasConfig* p) const { chafa().chafa_canvas_config_unref(p); }
};
struct CanvasUnref {
    void operator()(ChafaCanvas* p) const { chafa().chafa_canvas_unref(p); }
};
struct SymbolMapUnref {
    void operator()(ChafaSymbolMap* p) const { chafa().chafa_symbol_map_unref(p); }
};
struct TermInfoUnref {
    void operator()(ChafaTermInfo* p) const { chafa().chafa_term_info_unref(p); }
};
struct GStringFree {
    void operator()(GString* p) const { chafa().g_string_free(p, TRUE); }
};

// The escape sequences of the chosen form, from the library's own terminal table:
// the form is decided here, not by whatever the user's environment says.
std::unique_ptr<ChafaTermInfo, TermInfoUnref> term_info_for(Chafa& lib, GraphicsProtocol protocol) {
    const char* term = protocol == GraphicsProtocol::kitty   ? "TERM=xterm-kitty"
                       : protocol == GraphicsProtocol::sixel ? "TERM=foot"
                                                             : "TERM=xterm-256color";
    std::string term_entry(term), colour_entry("COLORTERM=truecolor");
    gchar* env[] = {term_entry.data(), colour_entry.data(), nullptr};
    return std::unique_ptr<ChafaTermInfo, TermInfoUnref>(
        lib.chafa_term_db_detect(lib.chafa_term_db_get_default(), env));
}

// The frame (whose pixels graphics_presenter.cpp has checked) over columns x rows cells.
std::string print_cells(const Frame& frame, int columns, int rows, const TerminalArea& area,
                        GraphicsProtocol protocol, bool utf8) {
    Chafa& lib = chafa();
    // Without the library (not installed) no picture is drawn, as without a
    // printer at all.
    if (!lib.library.usable()) return {};
    // The library's worker threads would not survive a fork (a program started
    // without exec, as the tests do): each frame is drawn in the calling thread.
    lib.chafa_set_n_threads(1);
    std::unique_ptr<ChafaCanvasConfig, ConfigUnref> config(lib.chafa_canvas_config_new());
    lib.chafa_canvas_config_set_geometry(config.get(), columns, rows);
    lib.chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
    lib.chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    std::unique_ptr<ChafaSymbolMap, SymbolMapUnref> symbols;
    switch (protocol) {
    case GraphicsProtocol::kitty: lib.chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_KITTY); break;
    case GraphicsProtocol::sixel: lib.chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SIXELS); break;
    case GraphicsProtocol::blocks:
        lib.chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SYMBOLS);
        symbols.reset(lib.chafa_symbol_map_new());
        // The half blocks are UTF-8, which a terminal in another character
        // set would take partly as controls: there each cell is one colour.
        lib.chafa_symbol_map_add_by_tags(
            symbols.get(), utf8 ? static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_VHALF | CHAFA_SYMBOL_TAG_SPACE |
                                                               CHAFA_SYMBOL_TAG_SOLID)
                                : CHAFA_SYMBOL_TAG_SPACE);
        lib.chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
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
        lib.chafa_canvas_config_set_cell_geometry(config.get(), cw, ch);
    }

    std::unique_ptr<ChafaCanvas, CanvasUnref> canvas(lib.chafa_canvas_new(config.get()));
    lib.chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGB8, frame.rgb.data(), frame.width, frame.height,
                                     frame.width * 3);
    auto info = term_info_for(lib, protocol);
    std::unique_ptr<GString, GStringFree> printed(lib.chafa_canvas_print(canvas.get(), info.get()));
    return std::string(printed->str, printed->len);
}

}  // namespace

void install_chafa_pictures() { install_cell_printer(print_cells); }

}  // namespace pc
