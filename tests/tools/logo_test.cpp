// The logo the build draws is a GIF that another decoder reads as we meant it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/viewer/gif_reference.h"

TEST(Logo, IsA320By200GifWithTheNameInItsBrightestColour) {
    const std::filesystem::path logo = std::filesystem::path(PICTRA_PROGRAM_DIR) / "LOGO.IMG";
    ASSERT_TRUE(std::filesystem::exists(logo)) << "LOGO.IMG is not in the program directory";
    const std::vector<uint8_t> bytes = testing_support::file_bytes(logo);
    ASSERT_GE(bytes.size(), 13u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
    EXPECT_EQ(bytes[6] | bytes[7] << 8, 320);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 200);
    auto picture = gif_test::reference_picture(bytes, 320, 200);
    ASSERT_TRUE(picture.ok) << picture.error;
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * 320 + x) * 3];
        return std::array<uint8_t, 3>{p[0], p[1], p[2]};
    };
    // The stem of the P (first letter, first column, letter rows 0-6 at scale 8).
    const int left = (320 - 6 * 6 * 8) / 2 + 4, top = (200 - 7 * 8) / 2;
    const std::array<uint8_t, 3> letter{127, 127, 127};
    EXPECT_EQ(pixel(left + 2, top + 20), letter);
    // Outside the letters: the coloured bands, and nothing brighter than the
    // letters, which keeps the fades at the shell's start short.
    EXPECT_NE(pixel(5, 5), letter);
    EXPECT_LE(*std::max_element(picture.rgb.begin(), picture.rgb.end()), 127);
    EXPECT_NE(pixel(5, 5), pixel(300, 190));
}
