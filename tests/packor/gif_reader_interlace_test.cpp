// Interlaced GIF images: the display order of the buffer rows, the load shown
// as one extra pass of the progress display, and the buffer counted against the
// library's memory limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/packor/gif_reader.h"
#include "tests/packor/gif_reader_fixtures.h"
#include "tests/support/headless_pc.h"

namespace {

using namespace gif_reader_test;
using namespace gif_test;

struct PassCase {
    JDIMENSION height;
    JDIMENSION pass2, pass3, pass4;
    std::vector<JDIMENSION> buffer_rows;  // of display rows 0, 1, 2, ...
};

class InterlaceOrder : public testing::TestWithParam<PassCase> {};

TEST_P(InterlaceOrder, DisplayRowsComeFromTheirPasses) {
    const PassCase& test = GetParam();
    packor::GifReader reader;
    packor::set_interlace_pass_starts(reader, test.height);
    EXPECT_EQ(reader.pass2_start, test.pass2);
    EXPECT_EQ(reader.pass3_start, test.pass3);
    EXPECT_EQ(reader.pass4_start, test.pass4);
    std::vector<JDIMENSION> rows;
    for (JDIMENSION r = 0; r < test.buffer_rows.size(); ++r) rows.push_back(packor::interlaced_buffer_row(reader, r));
    EXPECT_EQ(rows, test.buffer_rows);
}

INSTANTIATE_TEST_SUITE_P(Heights, InterlaceOrder,
                         testing::Values(PassCase{1, 1, 1, 1, {0}}, PassCase{5, 1, 2, 3, {0, 3, 2, 4, 1}},
                                         PassCase{8, 1, 2, 4, {0, 4, 2, 5, 1, 6, 3, 7}},
                                         PassCase{10, 2, 3, 5, {0, 5, 3, 6, 2, 7, 4, 8, 1, 9}},
                                         // Passes of the largest picture the library takes, in 32 bits.
                                         PassCase{65500, 8188, 16375, 32750, {0, 32750, 16375, 32751, 8188}}),
                         [](const testing::TestParamInfo<PassCase>& param_info) {
                             return "height_" + std::to_string(param_info.param.height);
                         });

GifFile interlaced(int width, int height, uint32_t seed) {
    GifFile file = single_image(width, height, 64, 64, 6, seed);
    file.images[0].interlaced = true;
    return file;
}

TEST(InterlaceProgress, TheLoadIsOneExtraPassOnTheDisplay) {
    testing_support::HeadlessPc pc;
    const Decoded decoded = decode(build_gif(interlaced(30, 100, 3)), {.attach_progress = true});
    ASSERT_FALSE(decoded.error) << decoded.error->text;
    ASSERT_TRUE(decoded.progress);
    EXPECT_EQ(decoded.progress->extra_passes_total, 1);
    EXPECT_EQ(decoded.progress->extra_passes_done, 1);
    // The hook saw rows 0 to 99 of 100; the library has not started a pass.
    EXPECT_EQ(decoded.progress->pub.pass_counter, 99);
    EXPECT_EQ(decoded.progress->pub.pass_limit, 100);
    EXPECT_EQ(decoded.progress->last_percent, 99);
    EXPECT_EQ(testing_support::text_at(35, 12, 9), "Progress:");
    EXPECT_EQ(testing_support::text_at(39, 13, 3), "99%");
}

TEST(InterlaceProgress, AStraightImageAddsNoPass) {
    testing_support::HeadlessPc pc;
    const Decoded decoded = decode(build_gif(single_image(30, 100, 64, 64, 6, 3)), {.attach_progress = true});
    ASSERT_FALSE(decoded.error) << decoded.error->text;
    ASSERT_TRUE(decoded.progress);
    EXPECT_EQ(decoded.progress->extra_passes_total, 0);
    EXPECT_EQ(decoded.progress->extra_passes_done, 0);
    EXPECT_EQ(decoded.progress->last_percent, -1);
}

TEST(InterlaceProgress, WithoutARecordTheLoadStillWorks) {
    const std::vector<uint8_t> bytes = build_gif(interlaced(30, 100, 3));
    const Decoded decoded = decode(bytes);
    ASSERT_FALSE(decoded.error);
    EXPECT_EQ(decoded.rgb, first_image_reference(bytes).rgb);
}

// The buffer is the library's virtual array, so the library's memory limit
// applies to it; a straight image holds one row and passes the same limit.
TEST(InterlaceMemory, ABufferBeyondTheMemoryLimitIsTheLibrarysError) {
    const long limit = 1000000;
    const Decoded refused = decode(build_gif(interlaced(1500, 1500, 5)), {.max_memory_to_use = limit});
    ASSERT_TRUE(refused.error);
    EXPECT_LT(refused.error->code, 1000) << refused.error->text;
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.rows_read, 0u);

    const Decoded straight = decode(build_gif(single_image(1500, 1500, 64, 64, 6, 5)), {.max_memory_to_use = limit});
    EXPECT_FALSE(straight.error) << straight.error->text;
    EXPECT_EQ(straight.rows_read, 1500u);
}

}  // namespace
