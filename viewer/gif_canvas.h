#pragma once
// What the GIF decoder asks of the screen. The viewer implements it over the
// emulated adapter; tests implement it over plain memory. The decoder decides
// the order and the position of every row; the canvas only puts them where told.
#include <cstdint>
#include <span>
#include <string_view>

namespace lumarex {

enum class PaletteChoice { target, current };

class GifCanvas {
public:
    virtual ~GifCanvas() = default;

    // The file cannot be shown: the canvas returns to text mode and writes text
    // (which carries its own line ends); the decoder stops after this call.
    virtual void report_failure(std::string_view text) = 0;

    // Before each image: the first image of the file picks and sets the video
    // mode for its size; every image rebuilds the row table and starts at bank 0.
    virtual void prepare_image(uint16_t width, uint16_t height, bool first_image) = 0;

    // A colour table of count entries (rgb holds 3 * count bytes, red, green,
    // blue, 8 bits each) becomes the target palette's first entries; the same
    // entries of the current palette go to black and count is the fade range.
    virtual void set_colour_table(std::span<const uint8_t> rgb) = 0;

    // Disposal asked for the screen to be cleared: set the video mode again.
    virtual void reset_screen() = 0;

    virtual void load_dac(PaletteChoice which) = 0;
    virtual void fade_in() = 0;

    // One complete image row (image width pixels of palette indices) for
    // screen row y, drawn from the left edge; the canvas drops what lies off
    // its screen.
    virtual void draw_row(uint16_t y, std::span<const uint8_t> indices) = 0;

    // The rows from the top that can ever be seen, once the image is prepared:
    // draw_row drops every row from this one on, and nothing brings such a row
    // into view later. The decoder passes over the data of an image once all
    // its rows still to come lie there.
    virtual uint32_t rows_shown() const = 0;

    virtual void wait_ms(uint32_t ms) = 0;

    // True when a key was waiting; the key is consumed.
    virtual bool take_key() = 0;
};

}  // namespace lumarex
