#pragma once
// The decoder's screen on the emulated graphics adapter: mode choice, banks,
// rows into the A000h window and the colour registers.
#include <cstdint>
#include <span>
#include <string_view>

#include "viewer/gif_canvas.h"
#include "viewer/palette.h"
#include "viewer/video_modes.h"

namespace lumarex {

class AdapterCanvas final : public GifCanvas {
public:
    // adapter_mode: the mode the adapter shows large pictures in. With
    // keys_end_waits a key ends every wait (a fade's pass, a delay) and the fades.
    explicit AdapterCanvas(uint16_t adapter_mode, bool keys_end_waits = false) : keys_end_waits_(keys_end_waits) {
        video_.adapter_mode = adapter_mode;
    }

    void report_failure(std::string_view text) override;
    void prepare_image(uint16_t width, uint16_t height, bool first_image) override;
    void set_colour_table(std::span<const uint8_t> rgb) override;
    void reset_screen() override;
    void load_dac(PaletteChoice which) override;
    void fade_in() override;
    void draw_row(uint16_t y, std::span<const uint8_t> indices) override;
    // The mode's screen: the viewer neither pans nor scrolls.
    uint32_t rows_shown() const override;
    void wait_ms(uint32_t ms) override;
    bool take_key() override;

    // Text mode 3 again, which gives the terminal back to the text screen.
    void leave_graphics() { set_video_mode(video_, modes::text); }
    // The fade to black at the end of a showing; the number of passes.
    int fade_out();
    // With keys_end_waits: a key is waiting, which ends what is left of the showing.
    bool key_waiting() const;
    // One key after the picture: + or - change the brightness; false for any other.
    bool adjust(int key) { return adjust_brightness(palette_, key); }

    Palette& palette() { return palette_; }

private:
    // After a fade's pass: false when a key ends the fade.
    bool pass_wait();

    bool keys_end_waits_;
    VideoState video_;
    Palette palette_;
};

}  // namespace lumarex
