// Every file of the generated corpus shows exactly the picture the GIF library
// decodes from it, put together as the viewer puts images on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/viewer/gif_corpus.h"
#include "tests/viewer/gif_reference.h"
#include "tests/viewer/recording_canvas.h"

namespace {

using gif_test::CorpusItem;

// The parameter is just a corpus name; the picture is made inside the running test.
class CorpusTest : public testing::TestWithParam<std::string> {};

TEST_P(CorpusTest, ScreenEqualsLibraryDecode) {
    const CorpusItem item = gif_test::standard_corpus_item(GetParam());
    const std::vector<uint8_t> bytes = gif_test::build_gif(item.file);
    const auto [width, height] = gif_test::largest_image(item.file);

    const gif_test::ReferencePicture expected = gif_test::reference_picture(bytes, width, height);
    ASSERT_TRUE(expected.ok) << expected.error;

    gif_test::RecordingCanvas canvas(width, height);
    canvas.log_rows = false;
    // The standard recipes all keep the trailer, so any other outcome means the decode ended early
    // or elsewhere.
    EXPECT_EQ(lumarex::decode_gif_bytes(bytes, canvas), lumarex::GifOutcome::trailer);
    EXPECT_TRUE(canvas.rows_had_image_width);
    const std::vector<uint8_t> actual = canvas.rgb();
    // Must stop the test on a difference: std::mismatch() below gets no end for the second range
    // and would read past a shorter one.
    ASSERT_EQ(actual.size(), expected.rgb.size());
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.rgb.begin());
    if (mismatch.first != actual.end()) {
        // Three bytes make a pixel: at width 320, byte 1000 belongs to pixel 333, reported as x
        // 13, y 1.
        const size_t pixel = static_cast<size_t>(mismatch.first - actual.begin()) / 3;
        FAIL() << "first differing pixel at x " << pixel % static_cast<size_t>(width) << ", y "
               << pixel / static_cast<size_t>(width);
    }
}

// The corpus names double as the case names, so a failure names its file.
INSTANTIATE_TEST_SUITE_P(Generated, CorpusTest, testing::ValuesIn(gif_test::standard_corpus_names()),
                         [](const testing::TestParamInfo<std::string>& param_info) { return param_info.param; });

}  // namespace
