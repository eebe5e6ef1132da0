#pragma once
// Showing a generated GIF on the emulated adapter and the picture the GIF
// library makes of it, as the screen's colour registers would show it.
#include <cstdint>
#include <span>
#include <vector>

#include "viewer/adapter_canvas.h"
#include "viewer/gif_decoder.h"

namespace display_test {

// The rows and columns of the picture that the current mode shows, from
// pc::screen_rgb(), and the same part of the library's picture with every
// component cut to the DAC's six bits and widened again.
struct Comparison {
    std::vector<uint8_t> screen;
    std::vector<uint8_t> expected;
    int width = 0;
    int height = 0;
};
Comparison compare_with_library(std::span<const uint8_t> gif, int picture_width, int picture_height);

}  // namespace display_test
