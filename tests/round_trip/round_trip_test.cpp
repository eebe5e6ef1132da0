// A photograph through both converters, as the shell's T does it twice: GIF to
// JPEG with packor, back to GIF with unpackor. The picture must come back
// recognisably: the GIF library's decode of the result against the original.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/psnr.h"
#include "tests/support/subprocess.h"
#include "tests/viewer/gif_corpus.h"
#include "tests/viewer/gif_reference.h"

namespace {

namespace fs = std::filesystem;

// A photograph's smooth shading through a smooth palette of 256 colours.
std::vector<uint8_t> photo_gif(int width, int height, bool interlaced) {
    gif_test::GifFile file;
    file.screen_width = static_cast<uint16_t>(width);
    file.screen_height = static_cast<uint16_t>(height);
    for (int i = 0; i < 256; ++i)
        file.global_table.insert(file.global_table.end(),
                                 {static_cast<uint8_t>(i), static_cast<uint8_t>(48 + i * 3 / 4), static_cast<uint8_t>(255 - i)});
    gif_test::GifImage image = gif_test::make_image(width, height, gif_test::photo_pixels(width, height, 256, 11), 8);
    image.interlaced = interlaced;
    file.images.push_back(std::move(image));
    return gif_test::build_gif(file);
}

class RoundTrip : public testing::TestWithParam<bool> {
protected:
    testing_support::TempDir dir;
    fs::path programs{PICTRA_PROGRAM_DIR};
};

TEST_P(RoundTrip, APhotographComesBackRecognisably) {
    const std::vector<uint8_t> gif = photo_gif(256, 192, GetParam());
    const fs::path original = dir.file("PHOTO.GIF", gif);
    const fs::path jpeg = dir.path() / "PHOTO.JPG";
    const fs::path back = dir.path() / "BACK.GIF";

    const auto packed = testing_support::run_without_terminal(programs / "packor", {original.string(), jpeg.string()});
    ASSERT_EQ(packed.status, 0) << packed.err;
    const auto unpacked =
        testing_support::run_without_terminal(programs / "unpackor", {"-gif", jpeg.string(), back.string()});
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;

    const gif_test::ReferenceImage before = gif_test::first_image_reference(gif);
    const gif_test::ReferenceImage after = gif_test::first_image_reference(testing_support::file_bytes(back));
    ASSERT_TRUE(before.ok);
    ASSERT_TRUE(after.ok) << "the GIF library cannot read unpackor's output";
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    // Quality 75 and a 256-colour dither of the result keep a photograph well above
    // 25 dB; a shifted, flipped or wrongly coloured picture falls far below it.
    const double seen = testing_support::psnr(before.rgb, after.rgb);
    EXPECT_GT(seen, 25.0);
    RecordProperty("psnr", std::to_string(seen));
}

INSTANTIATE_TEST_SUITE_P(Layouts, RoundTrip, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("interlaced") : std::string("sequential");
                         });

}  // namespace
