#pragma once
// A screen in memory for the decoder: the palette indices of a width x height
// screen, the palettes as the display keeps them, and a log of the calls that
// are not rows.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/gif_canvas.h"
#include "viewer/gif_decoder.h"

namespace gif_test {

class RecordingCanvas : public lumarex::GifCanvas {
public:
    RecordingCanvas(int width, int height);

    void report_failure(std::string_view text) override;
    void prepare_image(uint16_t width, uint16_t height, bool first_image) override;
    void set_colour_table(std::span<const uint8_t> rgb) override;
    void reset_screen() override;
    void load_dac(lumarex::PaletteChoice which) override;
    void fade_in() override;
    void draw_row(uint16_t y, std::span<const uint8_t> indices) override;
    uint32_t rows_shown() const override { return shown_rows; }
    void wait_ms(uint32_t ms) override;
    bool take_key() override;

    // The screen through the target palette, 3 bytes a pixel.
    std::vector<uint8_t> rgb() const;

    int width;
    int height;
    std::vector<uint8_t> screen;
    std::array<uint8_t, 768> target{};
    std::array<uint8_t, 768> current{};
    int colour_count = 0;
    std::vector<std::string> events;
    std::vector<uint16_t> rows;  // the y of every drawn row, in order
    std::string failure;
    int keys_waiting = 0;
    bool log_rows = true;
    // What the decoder is told can be seen: every row an image can have unless
    // a test gives the screen an edge.
    uint32_t shown_rows = 65536;
    // Every draw_row carried exactly the prepared image's width.
    bool rows_had_image_width = true;

private:
    uint16_t image_width_ = 0;
};

}  // namespace gif_test
