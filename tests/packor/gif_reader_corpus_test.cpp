// The GIF reader against the GIF library on files our tests write: every RGB
// row equals the library's indices mapped through the colour table the file
// sets up, and a sound file raises nothing but trace messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/common/converter_messages.h"
#include "tests/packor/gif_reader_fixtures.h"

namespace {

using namespace gif_reader_test;
using namespace gif_test;

// The name becomes part of the test's name, so it has to be unique and may hold only letters,
// digits and underscores.
struct CorpusCase {
    std::string name;
    GifFile file;
};

// Works on its own copy of the file and returns it, so that a case with changes can be written as
// a single expression.
GifFile with(GifFile file, auto&& change) {
    change(file);
    return file;
}

std::vector<CorpusCase> corpus() {
    std::vector<CorpusCase> cases;
    // Every table size, each with its smallest code size (never below 2).
    for (int bits = 1; bits <= 8; ++bits) {
        // The bit count gives the table size and also serves as the seed. 5 bits give 32 colours
        // and code size 5, while 1 bit gives 2 colours but code size 2.
        const int colours = 1 << bits;
        cases.push_back({"colours_" + std::to_string(colours),
                         single_image(97, 61, colours, colours, bits < 2 ? 2 : bits, static_cast<uint32_t>(bits))});
    }
    // 17 colours do not fit 4 bits, so the table has 32 entries, of which 15 go unused by the
    // pixels.
    cases.push_back({"17_colours_of_32", single_image(120, 80, 17, 32, 5, 30)});
    // A code size above what the colours need is legal. With 9, the clear code is 512 and the
    // first codes are 10 bits wide.
    cases.push_back({"code_size_9", single_image(64, 40, 256, 256, 9, 31)});
    // With code size 11 the clear code is 2048, the end code 2049 and the first free entry 2050,
    // so codes are 12 bits wide from the start and cannot grow.
    cases.push_back({"code_size_11", single_image(300, 20, 200, 256, 11, 33)});
    // The 16 local colours must win over the 256 global ones for this image.
    cases.push_back({"gif87a_local_table_over_global", with(single_image(90, 70, 16, 256, 4, 34), [](GifFile& f) {
                         f.signature = "GIF87a";
                         f.images[0].local_table = random_palette(16, 340);
                     })});
    cases.push_back({"local_table_without_global", with(single_image(50, 50, 64, 64, 6, 35), [](GifFile& f) {
                         // The palette is copied before the global one is cleared, so the colours
                         // stay the same and only their place in the file changes.
                         f.images[0].local_table = f.global_table;
                         f.global_table.clear();
                     })});
    // 280000 pixels are enough to fill the string table, after which the decoder has to go on with
    // the full table.
    cases.push_back({"never_clears", with(single_image(700, 400, 256, 256, 8, 36), [](GifFile& f) {
                         f.images[0].lzw.clear_when_full = false;
                     })});
    // The data begin with a pixel code, so the decoder has to have its table ready without being
    // told to clear it.
    cases.push_back({"no_first_clear", with(single_image(200, 150, 16, 16, 4, 37), [](GifFile& f) {
                         f.images[0].lzw.initial_clear = false;
                     })});
    cases.push_back({"odd_sub_blocks", with(single_image(400, 300, 256, 256, 8, 38), [](GifFile& f) {
                         // Codes here are at least 9 bits wide, so a sub-block of 1 byte cannot
                         // hold a whole one and codes run across block borders. 255 is the longest
                         // a sub-block can be.
                         f.images[0].block_sizes = {1, 2, 3, 59, 254, 255, 17, 128};
                     })});
    cases.push_back({"extensions_before_the_image", with(single_image(40, 30, 8, 8, 3, 39), [](GifFile& f) {
                         // The 255-byte string is the longest a one-byte count can describe.
                         for (const int label : {0xFE, 0xF9, 0xFF, 0x01})
                             for (const uint8_t b : extension(static_cast<uint8_t>(label), {"abc", std::string(255, 'x'), "z"}))
                                 f.before_images.push_back(b);
                     })});
    cases.push_back({"one_pixel", single_image(1, 1, 2, 2, 2, 40)});
    cases.push_back({"one_column", single_image(1, 900, 4, 4, 2, 41)});
    cases.push_back({"one_row_wide", single_image(5000, 1, 256, 256, 8, 42)});
    // One colour without clears: strings grow to the table's longest, far
    // longer than a row, so expansions wait across many rows.
    cases.push_back({"strings_longer_than_rows", with(single_image(37, 3000, 4, 4, 2, 43), [](GifFile& f) {
                         // With a single colour each string is one pixel longer than the last: 1,
                         // 2, 3 and so on. The 37 * 3000 = 111000 pixels therefore take about 471
                         // codes, and the last strings cover more than 12 rows each.
                         std::fill(f.images[0].pixels.begin(), f.images[0].pixels.end(), uint8_t{3});
                         f.images[0].lzw.clear_when_full = false;
                     })});
    // Code size 1 is an error in a first image, and the trailer is missing as well. The case
    // passes only if the reader stops after the first image's data.
    cases.push_back({"second_image_damaged", with(single_image(60, 40, 32, 32, 5, 44), [](GifFile& f) {
                         GifImage second = f.images[0];
                         second.raw_data = std::vector<uint8_t>{0xFF, 0xFF, 0xFF};
                         second.minimum_code_size = 1;
                         f.images.push_back(second);
                         f.trailer = false;
                     })});
    // Interlacing sends rows 0, 8, 16 and so on first, then those from 4, from 2 and the odd ones.
    // Heights below 5 therefore leave the second pass empty, and 8, 9, 16 and 17 lie around the
    // point where the first pass gains a row.
    for (const int height : {1, 2, 3, 4, 5, 7, 8, 9, 13, 16, 17, 100}) {
        cases.push_back({"interlaced_height_" + std::to_string(height),
                         with(single_image(23, height, 64, 64, 6, static_cast<uint32_t>(50 + height)), [](GifFile& f) {
                             f.images[0].interlaced = true;
                         })});
    }
    cases.push_back({"interlaced_local_table_never_clears",
                     with(single_image(640, 480, 128, 256, 7, 45), [](GifFile& f) {
                         f.images[0].interlaced = true;
                         f.images[0].local_table = random_palette(128, 450);
                         f.images[0].lzw.clear_when_full = false;
                     })});
    return cases;
}

class GifReaderCorpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(GifReaderCorpus, RowsAreTheGifLibrarysPixelsInTheFilesColours) {
    const GifFile& file = GetParam().file;
    const std::vector<uint8_t> bytes = build_gif(file);
    const ReferenceImage reference = first_image_reference(bytes);
    // The files that the GIF library refuses (a damaged second image) are
    // compared with the pixels we wrote.
    std::vector<uint8_t> expected = reference.rgb;
    if (!reference.ok) {
        const GifImage& image = file.images[0];
        // Room for 256 colours of 3 bytes, with zeros where the file's table is shorter. Index 5
        // reads bytes 15 to 17.
        std::vector<uint8_t> colours(768, 0);
        std::copy(file.global_table.begin(), file.global_table.end(), colours.begin());
        // A local table overwrites the global one from the start. An empty one copies nothing and
        // leaves the global colours in force.
        std::copy(image.local_table.begin(), image.local_table.end(), colours.begin());
        for (const uint8_t index : image.pixels)
            for (int c = 0; c < 3; ++c) expected.push_back(colours[3 * size_t{index} + static_cast<size_t>(c)]);
    } else {
        // Checks the writer before the reader, so that a fault in the test file is not taken for a
        // decoding error.
        ASSERT_EQ(reference.indices, file.images[0].pixels) << "the GIF library disagrees with our writer";
    }

    const Decoded decoded = decode(bytes);
    ASSERT_FALSE(decoded.error) << decoded.error->text;
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.num_warnings, 0);
    // Warnings have level -1, so a level of 1 or more means a trace message shown only on request.
    for (const Message& message : decoded.messages) EXPECT_GE(message.level, 1) << message.text;
    EXPECT_EQ(decoded.image_width, file.images[0].width);
    EXPECT_EQ(decoded.image_height, file.images[0].height);
    EXPECT_EQ(decoded.input_components, 3);
    EXPECT_EQ(decoded.in_color_space, JCS_RGB);
    EXPECT_EQ(decoded.data_precision, 8);
    EXPECT_EQ(decoded.row_count, 1u);
    ASSERT_EQ(decoded.rgb.size(), expected.size());
    // Compared as a plain bool, so a mismatch does not make gtest print the contents of two large
    // vectors.
    EXPECT_TRUE(decoded.rgb == expected) << "rows differ from the reference";
}

INSTANTIATE_TEST_SUITE_P(Files, GifReaderCorpus, testing::ValuesIn(corpus()),
                         [](const testing::TestParamInfo<CorpusCase>& param_info) { return param_info.param.name; });

// 12 bits address exactly 4096 entries. Once next_code reaches 4096 the decoder must neither widen
// its codes to 13 bits nor store another string.
TEST(GifReaderCorpus, AFullTableKeepsTwelveBitCodesAndAddsNothing) {
    GifFile file = single_image(700, 400, 256, 256, 8, 36);
    file.images[0].lzw.clear_when_full = false;
    const Decoded decoded = decode(build_gif(file));
    ASSERT_FALSE(decoded.error);
    EXPECT_EQ(decoded.code_size, 12);
    EXPECT_EQ(decoded.next_code, 4096);
}

}  // namespace
