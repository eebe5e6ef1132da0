/*
 * Cuts the same top left rectangle out of the emulated screen and out of a reference decode of the
 * GIF, and returns both as packed RGB rows that can be compared byte for byte. It reads whatever
 * the adapter shows at that moment, so the picture must have been drawn before.
 */
#include "tests/viewer/display_support.h"

#include <algorithm>
#include <cstddef>

#include <gtest/gtest.h>

#include "platform/hardware/video_memory.h"
#include "tests/viewer/gif_reference.h"

namespace display_test {

Comparison compare_with_library(std::span<const uint8_t> gif, int picture_width, int picture_height) {
    Comparison out;
    const pc::ScreenGeometry& geometry = pc::screen_geometry();
    const gif_test::ReferencePicture reference = gif_test::reference_picture(gif, picture_width, picture_height);
    EXPECT_TRUE(reference.ok) << reference.error;
    EXPECT_TRUE(geometry.graphics);
    // Both vectors are then empty and compare equal; the expectations above have already failed
    // the test.
    if (!reference.ok || !geometry.graphics) return out;
    const std::vector<uint8_t> screen = pc::screen_rgb();
    out.width = std::min(picture_width, geometry.width);
    out.height = std::min(picture_height, geometry.height);
    for (int y = 0; y < out.height; ++y) {
        // The two sources have rows of different length, so each needs its own offset. A picture
        // 1300 wide on an 800 wide screen gives 800 pixels from each row.
        const auto screen_row = static_cast<size_t>(y) * static_cast<size_t>(geometry.width) * 3;
        const auto picture_row = static_cast<size_t>(y) * static_cast<size_t>(picture_width) * 3;
        const auto bytes = static_cast<size_t>(out.width) * 3;
        out.screen.insert(out.screen.end(), screen.begin() + static_cast<std::ptrdiff_t>(screen_row),
                          screen.begin() + static_cast<std::ptrdiff_t>(screen_row + bytes));
        // Values from 200 to 203 all become 50, so a difference the DAC cannot show is no
        // mismatch.
        for (size_t i = 0; i < bytes; ++i)
            out.expected.push_back(pc::dac_to_8bit(static_cast<uint8_t>(reference.rgb[picture_row + i] >> 2)));
    }
    return out;
}

}  // namespace display_test
