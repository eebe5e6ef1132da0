// The -map colour file: GIF global tables and PPM pixels (P3, P6), every fault
// of the file, and whole conversions that map to the file's colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jerror.h>

#include "convert/common/converter_messages.h"
#include "convert/unpackor/colour_map_file.h"
#include "tests/support/headless_pc.h"
#include "tests/unpackor/unpackor_fixtures.h"
#include "uilib/key_codes.h"

namespace {

using unpackor_test::Bytes;
using unpackor_test::Colour;
using unpackor_test::LibraryError;
using unpackor_test::TestDecompressor;

// Feeds the bytes of `file` to the map reader through a temporary stream and returns the map it
// left in the decompressor, in map order. The header of a small JPEG is read first, so the reader
// gets a decompressor that already describes a picture. A LibraryError raised by the reader goes
// on to the caller, which is how the tests of faulty files see it.
std::vector<Colour> read_map(const std::string& file) {
    TestDecompressor d;
    const Bytes jpeg = unpackor_test::make_jpeg(unpackor_test::jpeg_options(8, 8));
    d.read_header(jpeg);
    // The deleter closes the stream also when the reader throws.
    std::unique_ptr<FILE, int (*)(FILE*)> stream(std::tmpfile(), std::fclose);
    std::fwrite(file.data(), 1, file.size(), stream.get());
    // After the write the position is at the end of the file. Without the rewind the reader would
    // find no data, and C asks for a repositioning between writing and reading one stream.
    std::rewind(stream.get());
    unpackor::read_colour_map_file(&d.cinfo, stream.get());
    std::vector<Colour> map;
    // The library keeps a map by component, colormap[component][index], so each colour is gathered
    // from three rows.
    for (int i = 0; i < d.cinfo.actual_number_of_colors; ++i)
        map.push_back({d.cinfo.colormap[0][i], d.cinfo.colormap[1][i], d.cinfo.colormap[2][i]});
    return map;
}

// A GIF header, screen descriptor and global table (the flag byte as given),
// followed by `rest`.
std::string gif_colour_file(const std::vector<Colour>& table, int flags, const std::string& rest = ";") {
    std::string f = "GIF89a";
    // Width 16 and height 8, each as two bytes with the low one first.
    f += std::string{'\x10', '\x00', '\x08', '\x00'};
    // Bit 0x80 announces a global table and the low three bits n give its size, 2^(n+1) entries:
    // 0x80 | 3 means 16. The size is not checked against `table`, which lets a case promise more
    // entries than it delivers.
    f += static_cast<char>(flags);
    // The background index, byte 11 of the file, and the aspect ratio.
    f += std::string{'\x00', '\x00'};
    for (const Colour& c : table)
        f += std::string{static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2])};
    return f + rest;
}

// Sixteen entries, the number a flag byte of 0x80 | 3 promises, with three colours mixed among
// them. The first five are a, b, c, a, c, so the distinct colours in order of first appearance are
// red, blue and dark grey.
std::vector<Colour> sixteen_with_three_colours() {
    std::vector<Colour> table;
    const Colour a{255, 0, 0}, b{0, 0, 255}, c{7, 7, 7};
    for (int i = 0; i < 16; ++i) table.push_back(i % 5 == 0 ? a : i % 5 == 1 ? b : i % 2 == 0 ? c : a);
    return table;
}

TEST(UnpackorColourMapFile, GifTableGivesItsDistinctColoursInOrder) {
    // Entry 3 is red again and must neither add a colour nor move the first red.
    const auto map = read_map(gif_colour_file(sixteen_with_three_colours(), 0x80 | 3));
    EXPECT_EQ(map, (std::vector<Colour>{{255, 0, 0}, {0, 0, 255}, {7, 7, 7}}));
}

// The flag byte is the screen descriptor's fifth, not the background index after it.
TEST(UnpackorColourMapFile, GifTableFlagIsTheScreenDescriptorsFlagByte) {
    // The flag byte, at offset 10, says there is no global table, while the background index at
    // offset 11 has the table bit set. A reader looking one byte too far would believe in a table.
    std::string only_background = gif_colour_file({}, 0x00);
    only_background[11] = static_cast<char>(0x80);
    EXPECT_THROW(read_map(only_background), LibraryError);
    // The reverse: 0x80 promises 2^(0+1) = 2 entries and the background index is 0, so a reader
    // looking at offset 11 would miss the table.
    std::string table_with_background = gif_colour_file({{1, 2, 3}, {4, 5, 6}}, 0x80);
    table_with_background[11] = 0;
    EXPECT_EQ(read_map(table_with_background).size(), 2u);
}

TEST(UnpackorColourMapFile, P3WithCommentsAnywhereInItsNumbers) {
    // The comments stand after the magic, between width and height, and inside the second pixel,
    // whose samples 0 0 255 are spread over three lines.
    const auto map = read_map("P3\n# two pixels\n2 # wide\n1\n255\n255 0 0 # red\n0 0\n#x\n255\n");
    EXPECT_EQ(map, (std::vector<Colour>{{255, 0, 0}, {0, 0, 255}}));
}

TEST(UnpackorColourMapFile, P6SamplesAreRawEvenWhenTheyLookLikeComments) {
    // The first sample is '#', value 35, and the fifth is 0x23, the same value. Skipping from
    // either to the line's end would lose samples. The second piece is built with its length,
    // because it begins with a zero byte and would otherwise be an empty string.
    const auto map = read_map(std::string("P6\n2 1\n255\n") + "#\x01\x02" + std::string("\x00\x23\n", 3));
    EXPECT_EQ(map, (std::vector<Colour>{{35, 1, 2}, {0, 35, 10}}));
}

TEST(UnpackorColourMapFile, RepeatedColoursEnterOnce) {
    std::string pixels;
    // Pixel 256 has the colour of pixel 0 again, so the 1000 pixels hold exactly 256 colours. That
    // is the largest map allowed, and counting repeats would overflow it.
    for (int i = 0; i < 1000; ++i) pixels += std::string{static_cast<char>(i % 256), 0, 9};
    EXPECT_EQ(read_map("P6 1000 1 255\n" + pixels).size(), 256u);
}

TEST(UnpackorColourMapFile, A257thColourIsTooMany) {
    std::string pixels;
    // Pixels 0 to 255 differ in red with green 0. Pixel 256 is (0, 1, 0), the first colour beyond
    // the limit.
    for (int i = 0; i < 300; ++i) pixels += std::string{static_cast<char>(i % 256), static_cast<char>(i / 256), 0};
    try {
        read_map("P6\n300 1\n255\n" + pixels);
        FAIL() << "300 colours were taken";
    } catch (const LibraryError& e) {
        // Too many colours is reported with the library's own code, not with the converter's
        // message for an invalid file.
        EXPECT_EQ(e.code, JERR_QUANT_MANY_COLORS);
        EXPECT_EQ(e.text, "Cannot quantize to more than 256 colors");
    }
}

struct InvalidCase {
    // Becomes the end of the test's name, so it must be unique in the suite and made of letters,
    // digits and underscores.
    const char* name;
    std::string file;
};

class UnpackorInvalidColourMapFile : public testing::TestWithParam<InvalidCase> {};

TEST_P(UnpackorInvalidColourMapFile, IsRefusedWith1015) {
    try {
        read_map(GetParam().file);
        FAIL() << "the file was taken";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.code, convert::msg_colour_map_invalid);
        EXPECT_EQ(e.text, "Color map file is invalid or of unsupported format");
    }
}

// Some cases turn on a count. gif_cut_in_table has flag 0x81, which promises four entries, and
// holds two; p3_cut_in_samples and p6_cut_in_samples need six samples for two pixels and hold
// four. gif_only_local_tables has the table bit clear and goes straight on to an image block. A
// maximum of 15 is proper PPM, but it is refused rather than scaled up to 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackorInvalidColourMapFile,
    testing::Values(InvalidCase{"empty", ""}, InvalidCase{"bmp", "BM\x36\x00\x00\x00"},
                    InvalidCase{"gif_cut_in_header", "GIF89a\x10\x00"},
                    InvalidCase{"gif_wrong_signature", "GXF89a\x10\x00\x08\x00\x80\x00\x00\x01\x02\x03\x04\x05\x06"},
                    InvalidCase{"gif_only_local_tables", gif_colour_file({}, 0x07, ",")},
                    InvalidCase{"gif_cut_in_table", gif_colour_file({{1, 2, 3}, {4, 5, 6}}, 0x81, "")},
                    InvalidCase{"ppm_max_value_15", "P3\n1 1\n15\n1 2 3\n"},
                    InvalidCase{"ppm_width_0", "P3\n0 1\n255\n"}, InvalidCase{"ppm_height_0", "P6\n1 0\n255\n"},
                    InvalidCase{"ppm_max_value_0", "P6\n1 1\n0\n"}, InvalidCase{"p5_grey", "P5\n1 1\n255\n\x10"},
                    InvalidCase{"ppm_cut_in_header", "P3\n1 1"}, InvalidCase{"ppm_letter_for_number", "P3\n1 x\n255\n"},
                    InvalidCase{"p3_cut_in_samples", "P3\n2 1\n255\n1 2 3 4\n"},
                    InvalidCase{"p3_letter_in_samples", "P3\n1 1\n255\n1 2 z\n"},
                    InvalidCase{"p3_sample_above_255", "P3\n1 1\n255\n1 2 300\n"},
                    InvalidCase{"p6_cut_in_samples", "P6\n2 1\n255\n\x01\x02\x03\x04"}, InvalidCase{"p_alone", "P"}),
    [](const testing::TestParamInfo<InvalidCase>& p) { return std::string(p.param.name); });

// ---- -map in whole conversions ----

struct MapCase {
    const char* name;
    std::string file;
    std::vector<Colour> colours;  // the distinct colours the file holds, in order
};

// The factors are odd, so up to 256 entries no two colours are equal and a reader that drops
// repeats keeps all n. Entry 1, for example, is (53, 97, 226). The remainder is taken before the
// subtraction, so blue stays within 0 to 255.
std::vector<Colour> palette(int n) {
    std::vector<Colour> map;
    for (int i = 0; i < n; ++i)
        map.push_back({static_cast<std::uint8_t>(i * 53 % 256), static_cast<std::uint8_t>(i * 97 % 256),
                       static_cast<std::uint8_t>(255 - i * 29 % 256)});
    return map;
}

// Writes the pixels as a single row, so the width is their number, with a comment line that the
// reader has to step over.
std::string p3_of(const std::vector<Colour>& pixels) {
    std::string f = "P3\n# a colour file\n" + std::to_string(pixels.size()) + " 1\n255\n";
    for (const Colour& c : pixels)
        f += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
    return f;
}

std::string p6_of(const std::vector<Colour>& pixels) {
    std::string f = "P6\n" + std::to_string(pixels.size()) + " 1\n255\n";
    for (const Colour& c : pixels)
        f += std::string{static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2])};
    return f;
}

std::vector<MapCase> map_cases() {
    const std::vector<Colour> sixteen = palette(16);
    std::vector<Colour> repeated = palette(12);
    repeated.insert(repeated.end(), repeated.begin(), repeated.begin() + 5);
    // The map sizes 16, 3, 12 and 40 need GIF tables of 16, 4, 16 and 64 entries, so both a full
    // table and padded ones occur.
    return {MapCase{"gif", gif_colour_file(sixteen, 0x80 | 3), sixteen},
            MapCase{"gif_with_repeats",
                    gif_colour_file(sixteen_with_three_colours(), 0x80 | 3),
                    {{255, 0, 0}, {0, 0, 255}, {7, 7, 7}}},
            MapCase{"p3", p3_of(repeated), palette(12)}, MapCase{"p6", p6_of(palette(40)), palette(40)}};
}

class UnpackorMapConversion : public testing::TestWithParam<MapCase> {};

// Converts with -map, then gives the same colours to the library by hand and decodes the same
// JPEG. Equal indices show that the file's colours reached the quantizer unchanged and in the same
// order.
TEST_P(UnpackorMapConversion, EveryPixelIsMappedToTheFilesColours) {
    const MapCase& c = GetParam();
    testing_support::TempDir dir;
    const Bytes jpeg = unpackor_test::make_jpeg(unpackor_test::jpeg_options(57, 33));
    dir.file("in.jpg", jpeg);
    dir.file("colours", c.file);
    {
        testing_support::HeadlessPc machine;
        ASSERT_EQ(unpackor_test::run_in_process({"-gif", "-map", (dir.path() / "colours").string(),
                                                 (dir.path() / "in.jpg").string(), (dir.path() / "out.gif").string()}),
                  0);
    }
    const auto gif = unpackor_test::giflib_decode(dir.path() / "out.gif");
    const auto library = unpackor_test::library_decode(jpeg, [&](jpeg_decompress_struct& d) {
        // With quantize_colors set and a map already in place, the library maps pixels to the
        // given colours and does not choose its own.
        d.quantize_colors = TRUE;
        // Three rows, one for each component, as wide as the map. The image pool owns them, so
        // nothing here frees them.
        d.colormap = (*d.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE,
                                            static_cast<JDIMENSION>(c.colours.size()), 3);
        for (size_t i = 0; i < c.colours.size(); ++i)
            for (int k = 0; k < 3; ++k) d.colormap[k][i] = c.colours[i][static_cast<size_t>(k)];
        d.actual_number_of_colors = static_cast<int>(c.colours.size());
    });
    EXPECT_EQ(library.colours, c.colours);
    EXPECT_TRUE(gif.indices == library.indices);
    std::vector<Colour> table = c.colours;
    // GIF tables hold a power of two of entries, at least two. Three colours therefore become four
    // entries, the last one black.
    size_t size = 2;
    while (size < table.size()) size *= 2;
    table.resize(size, Colour{0, 0, 0});
    EXPECT_EQ(gif.colours, table);
}

INSTANTIATE_TEST_SUITE_P(Files, UnpackorMapConversion, testing::ValuesIn(map_cases()),
                         [](const testing::TestParamInfo<MapCase>& p) { return std::string(p.param.name); });

TEST(UnpackorMapConversion, AnInvalidColourFileEndsTheRunInItsWindow) {
    testing_support::TempDir dir;
    dir.file("in.jpg", unpackor_test::make_jpeg(unpackor_test::jpeg_options(16, 16)));
    dir.file("colours.bmp", std::string("BM"));
    testing_support::HeadlessPc machine;
    std::string shown;
    // Queued before the run, because run_in_process returns only when the program has ended. The
    // check copies row 11 while the message is on the screen, and Enter then answers the window.
    machine.input().check([&] { shown = testing_support::row_text(11); }).key(key::enter);
    EXPECT_EQ(unpackor_test::run_in_process({"-gif", "-map", (dir.path() / "colours.bmp").string(),
                                             (dir.path() / "in.jpg").string(), (dir.path() / "out.gif").string()}),
              1);
    EXPECT_NE(shown.find("Color map file is invalid or of unsupported format"), std::string::npos) << shown;
    // The failed run leaves its output file in place.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "out.gif"));
}

}  // namespace
