// The GIF reader feeding the compressor as packor's main sequence does: the
// JPEG decodes to the GIF's first image within what the quality allows, and the
// interlace load shows as pass 1 of 2 before the library's pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "convert/common/converter_messages.h"
#include "convert/common/converter_progress.h"
#include "convert/packor/gif_reader.h"
#include "tests/packor/gif_reader_fixtures.h"
#include "tests/support/headless_pc.h"
#include "tests/support/psnr.h"

namespace {

using namespace gif_reader_test;
using namespace gif_test;

// Thrown from error_exit, which the library requires never to return. The throw unwinds to the
// catch of the function that owns the compress or decompress object, and that function then
// destroys it.
struct CompressionStop {};
void stop_compression(j_common_ptr) { throw CompressionStop{}; }
void quiet(j_common_ptr) {}

// Gives the finished JPEG, or an empty vector when the library or the reader ended in an error, so
// callers test for empty before decoding.
std::vector<uint8_t> compress_with_reader(std::span<const uint8_t> gif, bool progress_display) {
    InputFile input(gif);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = stop_compression;
    err.output_message = quiet;
    jpeg_create_compress(&cinfo);
    convert::register_converter_messages(err);
    convert::ConverterProgress record;
    // The record has to hang on the object before the reader runs, since an interlaced load adds
    // its own pass to it.
    if (progress_display) convert::start_progress(reinterpret_cast<j_common_ptr>(&cinfo), record);
    // Stays null until jpeg_mem_dest allocates, so the free at the end does nothing when an error
    // comes before that.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> jpeg;
    try {
        // A provisional colour space: jpeg_set_defaults needs a valid one before the reader has
        // seen the file. jpeg_default_colorspace is called again after begin_input, to follow the
        // input as the reader describes it.
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        packor::PictureSource* source = packor::gif_reader_create(&cinfo);
        source->input_file = input.get();
        source->begin_input(&cinfo, source);
        jpeg_default_colorspace(&cinfo);
        jpeg_set_quality(&cinfo, 95, TRUE);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        // This realizes the library's virtual arrays, so it must precede the first read_rows,
        // which may draw on the interlace buffer.
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            const JDIMENSION rows = source->read_rows(&cinfo, source);
            jpeg_write_scanlines(&cinfo, source->rows, rows);
        }
        source->end_input(&cinfo, source);
        jpeg_finish_compress(&cinfo);
        // buffer and size are final only once jpeg_finish_compress has flushed the destination.
        jpeg.assign(buffer, buffer + size);
    } catch (const CompressionStop&) {
    }
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return jpeg;
}

// An error gives an empty vector, though width and height may already have been set by then.
std::vector<uint8_t> decompress(const std::vector<uint8_t>& jpeg, int& width, int& height) {
    jpeg_decompress_struct dinfo{};
    jpeg_error_mgr err{};
    dinfo.err = jpeg_std_error(&err);
    err.error_exit = stop_compression;
    jpeg_create_decompress(&dinfo);
    std::vector<uint8_t> rgb;
    try {
        jpeg_mem_src(&dinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&dinfo, TRUE);
        // Set after the header, which puts in its own default, and before the start, which fixes
        // the output format; the 3 bytes a pixel below rest on it.
        dinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&dinfo);
        width = static_cast<int>(dinfo.output_width);
        height = static_cast<int>(dinfo.output_height);
        rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        while (dinfo.output_scanline < dinfo.output_height) {
            // jpeg_read_scanlines advances output_scanline, so the target moves by itself: at
            // width 211, row 2 starts at byte 2 * 211 * 3 = 1266.
            JSAMPROW row = rgb.data() + size_t{dinfo.output_scanline} * static_cast<size_t>(width) * 3;
            jpeg_read_scanlines(&dinfo, &row, 1);
        }
        jpeg_finish_decompress(&dinfo);
    } catch (const CompressionStop&) {
        rgb.clear();
    }
    jpeg_destroy_decompress(&dinfo);
    return rgb;
}

// Smooth content with a smooth palette, so that the JPEG's error stays small.
GifFile smooth_file(int width, int height, bool interlace) {
    GifFile file = single_image(width, height, 256, 256, 8, 61);
    file.global_table.clear();
    for (int i = 0; i < 256; ++i) {
        // Neighbouring entries differ by at most 1 in each channel; entry 100 is (100, 75, 155).
        file.global_table.push_back(static_cast<uint8_t>(i));
        file.global_table.push_back(static_cast<uint8_t>((i * 3) / 4));
        file.global_table.push_back(static_cast<uint8_t>(255 - i));
    }
    file.images[0].interlaced = interlace;
    // A second image that the JPEG must not show.
    GifImage other = file.images[0];
    // Index 0 is (0, 0, 255), so this image is plain blue and would spoil the match if it were
    // shown.
    std::fill(other.pixels.begin(), other.pixels.end(), uint8_t{0});
    file.images.push_back(other);
    return file;
}

class ThroughTheCompressor : public testing::TestWithParam<bool> {};

TEST_P(ThroughTheCompressor, TheJpegShowsTheFirstImage) {
    // Neither side is a multiple of 8, so the right and bottom blocks are only partly filled.
    // Interlaced, the 133 rows split into passes of 17, 17, 33 and 66.
    const std::vector<uint8_t> gif = build_gif(smooth_file(211, 133, GetParam()));
    const ReferenceImage reference = first_image_reference(gif);
    ASSERT_TRUE(reference.ok);
    const std::vector<uint8_t> jpeg = compress_with_reader(gif, false);
    ASSERT_FALSE(jpeg.empty());
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> rgb = decompress(jpeg, width, height);
    ASSERT_EQ(width, 211);
    ASSERT_EQ(height, 133);
    ASSERT_EQ(rgb.size(), reference.rgb.size());
    // At a peak of 255, 30 dB is a root mean square error of about 8 levels.
    EXPECT_GT(testing_support::psnr(reference.rgb, rgb), 30.0);
}

INSTANTIATE_TEST_SUITE_P(Order, ThroughTheCompressor, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? "interlaced" : "straight";
                         });

TEST(ThroughTheCompressor, AnInterlacedLoadIsPassOneOfTwo) {
    // Set up before the compression draws; its screen is read after the progress record has gone.
    testing_support::HeadlessPc pc;
    const std::vector<uint8_t> jpeg = compress_with_reader(build_gif(smooth_file(64, 200, true)), true);
    ASSERT_FALSE(jpeg.empty());
    // The last thing drawn is the library's pass, the second of two.
    EXPECT_EQ(testing_support::text_at(33, 13, 9), "Pass 2/2:");
}

}  // namespace
