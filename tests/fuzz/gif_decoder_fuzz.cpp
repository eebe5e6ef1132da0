// libFuzzer entry: any bytes as a picture file. The canvas checks what the
// decoder hands it; the sanitizers check everything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "viewer/gif_canvas.h"
#include "viewer/gif_decoder.h"

namespace {

class CheckingCanvas final : public lumarex::GifCanvas {
public:
    void report_failure(std::string_view text) override {
        if (text.empty()) std::abort();
    }
    void prepare_image(uint16_t width, uint16_t height, bool) override {
        width_ = width;
        height_ = height;
    }
    void set_colour_table(std::span<const uint8_t> rgb) override {
        if (rgb.size() < 6 || rgb.size() > 768 || rgb.size() % 3 != 0) std::abort();
        checksum_ += rgb.front() + rgb.back();
    }
    void reset_screen() override {}
    void load_dac(lumarex::PaletteChoice) override {}
    void fade_in() override {}
    void draw_row(uint16_t y, std::span<const uint8_t> indices) override {
        if (y >= height_ || indices.size() != width_) std::abort();
        // Touch every pixel so that the sanitizers see the whole row.
        for (uint8_t v : indices) checksum_ += v;
    }
    uint32_t rows_shown() const override { return rows_shown_; }
    void wait_ms(uint32_t) override {}
    bool take_key() override { return false; }

    unsigned checksum_ = 0;
    // Half the inputs on a screen of every row, half on one of 16 rows.
    uint32_t rows_shown_ = 65536;

private:
    uint16_t width_ = 0;
    uint16_t height_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckingCanvas canvas;
    if (size & 2) canvas.rows_shown_ = 16;
    const lumarex::GifOutcome outcome =
        lumarex::decode_gif_bytes(std::span<const uint8_t>(data, size), canvas, {.fade = (size & 1) != 0});
    if (outcome == lumarex::GifOutcome::key_pressed) std::abort();
    return 0;
}
