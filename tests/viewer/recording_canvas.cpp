/*
 * Records what the decoder draws and asks for, so that a test can compare pixels and the order of
 * calls afterwards. A new colour table goes to target and blackens the same entries of current,
 * which fade_in later fills from target. Rows are measured against the width given to the latest
 * prepare_image, so that call has to come first.
 */
#include "tests/viewer/recording_canvas.h"

#include <algorithm>

namespace gif_test {

RecordingCanvas::RecordingCanvas(int w, int h)
    : width(w), height(h), screen(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}

void RecordingCanvas::report_failure(std::string_view text) {
    // Texts of repeated failures are joined without a separator.
    failure += text;
    events.push_back("failure");
}

void RecordingCanvas::prepare_image(uint16_t w, uint16_t h, bool first_image) {
    image_width_ = w;
    events.push_back("prepare " + std::to_string(w) + "x" + std::to_string(h) + (first_image ? " first" : ""));
}

void RecordingCanvas::set_colour_table(std::span<const uint8_t> rgb) {
    // A shorter table leaves the later entries of target and current as they were; rgb may hold at
    // most 768 bytes. Six bytes give a colour_count of 2.
    std::copy(rgb.begin(), rgb.end(), target.begin());
    std::fill_n(current.begin(), rgb.size(), uint8_t{0});
    colour_count = static_cast<int>(rgb.size() / 3);
    events.push_back("table " + std::to_string(colour_count));
}

void RecordingCanvas::reset_screen() {
    std::fill(screen.begin(), screen.end(), uint8_t{0});
    events.push_back("reset");
}

void RecordingCanvas::load_dac(lumarex::PaletteChoice which) {
    events.push_back(which == lumarex::PaletteChoice::current ? "dac current" : "dac target");
}

void RecordingCanvas::fade_in() {
    std::copy_n(target.begin(), 3 * colour_count, current.begin());
    events.push_back("fade in");
}

void RecordingCanvas::draw_row(uint16_t y, std::span<const uint8_t> indices) {
    // The width check and the row log come before the clipping, so rows below the screen's edge
    // count in both.
    if (indices.size() != image_width_) rows_had_image_width = false;
    if (log_rows) rows.push_back(y);
    if (y >= height) return;
    // A row of 400 indices on a screen 320 wide keeps its first 320; a shorter row leaves the rest
    // of the line unchanged.
    const size_t n = std::min<size_t>(indices.size(), static_cast<size_t>(width));
    std::copy_n(indices.begin(), n, screen.begin() + static_cast<std::ptrdiff_t>(y) * width);
}

void RecordingCanvas::wait_ms(uint32_t ms) { events.push_back("wait " + std::to_string(ms)); }

bool RecordingCanvas::take_key() {
    if (keys_waiting == 0) return false;
    --keys_waiting;
    events.push_back("key");
    return true;
}

std::vector<uint8_t> RecordingCanvas::rgb() const {
    std::vector<uint8_t> out(screen.size() * 3);
    // Uses target, so the result is the same whether or not a fade has run.
    for (size_t i = 0; i < screen.size(); ++i)
        for (size_t c = 0; c < 3; ++c) out[3 * i + c] = target[3 * size_t{screen[i]} + c];
    return out;
}

}  // namespace gif_test
