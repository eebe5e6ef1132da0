// The GIF writer alone, fed palette indices directly: the header and colour
// table, and the LZW code stream bit for bit against the reference writer
// (reference_gif.h), read back by giflib.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

#include <jerror.h>

#include "convert/common/converter_messages.h"
#include "convert/unpackor/gif_writer.h"
#include "convert/unpackor/lzw_coding_thread.h"
#include "tests/support/headless_pc.h"
#include "tests/unpackor/process_threads.h"
#include "tests/unpackor/reference_gif.h"
#include "tests/unpackor/unpackor_fixtures.h"

namespace {

using unpackor_test::Bytes;
using unpackor_test::Colour;
using unpackor_test::LibraryError;
using unpackor_test::TestDecompressor;
using unpackor_test::unpack;

// ---- the writer fed directly ----

struct WriterInput {
    int width = 1;
    int height = 1;
    // One palette index per pixel, row after row without padding. write_gif copies width x height
    // of them and does not check the size.
    std::vector<std::uint8_t> pixels;
    std::vector<Colour> map;  // empty: grey output, not quantized
    bool grey_map = false;    // the map is a grey one (one value per entry)
};

WriterInput writer_input(int width, int height, std::vector<std::uint8_t> pixels, std::vector<Colour> map = {}) {
    WriterInput in;
    in.width = width;
    in.height = height;
    in.pixels = std::move(pixels);
    in.map = std::move(map);
    return in;
}

// Writes the picture through the writer into a file and returns its bytes.
Bytes write_gif(const WriterInput& in, FILE* output = nullptr) {
    // The JPEG is here to supply width and height: its header is read but decompression is never
    // started. The rows come from in.pixels instead.
    TestDecompressor d;
    const Bytes jpeg = unpackor_test::make_jpeg(unpackor_test::jpeg_options(in.width, in.height));
    d.read_header(jpeg);
    const bool rgb = !in.map.empty() && !in.grey_map;
    // The map decides the kind of output: none gives plain grey samples, a grey map gives
    // quantized grey, a colour map gives quantized RGB. These settings come before
    // gif_writer_create, which adjusts the quantization from them.
    d.cinfo.out_color_space = rgb ? JCS_RGB : JCS_GRAYSCALE;
    if (!in.map.empty()) d.cinfo.quantize_colors = TRUE;
    unpackor::LzwCodingThread coding;
    unpackor::PictureSink* sink = unpackor::gif_writer_create(&d.cinfo, coding);
    if (!in.map.empty()) {
        const int n = static_cast<int>(in.map.size());
        // Does the quantizer's part, which would otherwise fill the map once decompression starts.
        // The layout is one row per component, colormap[c][i], and the memory belongs to the image
        // pool, so nothing here frees it.
        d.cinfo.colormap = (*d.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.cinfo), JPOOL_IMAGE,
                                                        static_cast<JDIMENSION>(n), rgb ? 3 : 1);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < (rgb ? 3 : 1); ++c)
                d.cinfo.colormap[c][i] = in.map[static_cast<size_t>(i)][static_cast<size_t>(c)];
        d.cinfo.actual_number_of_colors = n;
    }
    // Holds the temporary file when the caller gave none. With a caller's stream it stays null,
    // its deleter is not run, and closing that stream remains the caller's job.
    std::unique_ptr<FILE, int (*)(FILE*)> own(output ? nullptr : std::tmpfile(), std::fclose);
    FILE* file = output ? output : own.get();
    sink->output_file = file;
    (*sink->begin_output)(&d.cinfo, sink);
    for (int y = 0; y < in.height; ++y) {
        // One byte per pixel in all three modes, since quantized RGB output is indices too: hence
        // width bytes, not 3 x width.
        std::memcpy(sink->rows[0], &in.pixels[static_cast<size_t>(y) * in.width], static_cast<size_t>(in.width));
        (*sink->write_rows)(&d.cinfo, sink, 1);
    }
    (*sink->end_output)(&d.cinfo, sink);
    Bytes bytes;
    if (own) {
        std::rewind(file);
        // c is an int so that a data byte of 0xFF stays apart from EOF.
        for (int c; (c = std::getc(file)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

// The file a GIF87a writer must produce, from the reference writer.
Bytes expected_file(const WriterInput& in) {
    unpackor_test::IndexedPicture picture;
    picture.width = in.width;
    picture.height = in.height;
    picture.indices = in.pixels;
    // A grey map keeps its value in the first component; it is repeated because a GIF colour table
    // has three bytes per entry.
    for (const Colour& c : in.map) picture.colours.push_back(in.grey_map ? Colour{c[0], c[0], c[0]} : c);
    return unpackor_test::reference_gif(picture);
}

// Entry i is (37i mod 256, 255 - i, 11i mod 256), so entry 7 is (3, 248, 77). The second value
// keeps the first 256 entries apart. Entry 256 wraps round to entry 0, which is harmless where 257
// entries are asked for, as that test is about the count.
std::vector<Colour> distinct_colours(int n) {
    std::vector<Colour> map;
    for (int i = 0; i < n; ++i)
        map.push_back({static_cast<std::uint8_t>(i * 37 % 256), static_cast<std::uint8_t>(255 - i),
                       static_cast<std::uint8_t>(i * 11 % 256)});
    return map;
}

// A fixed seed gives the same mt19937 numbers with any standard library, and a plain remainder
// keeps them so. colours must lie between 1 and 256 for an index to fit its byte.
std::vector<std::uint8_t> random_pixels(int count, int colours, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(count));
    for (auto& p : pixels) p = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
    return pixels;
}

// Runs of one index of random lengths: long strings in the table.
std::vector<std::uint8_t> run_pixels(int count, int colours, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> pixels;
    while (static_cast<int>(pixels.size()) < count) {
        const auto v = static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours));
        // From 1 to 40 pixels. Neighbouring runs may draw the same index and merge, and the last
        // is cut so that exactly count pixels come out.
        const size_t run = 1 + random() % 40;
        pixels.insert(pixels.end(), std::min(run, static_cast<size_t>(count) - pixels.size()), v);
    }
    return pixels;
}

// Skips the 13 bytes of header and screen descriptor, the colour table, the 10 bytes of image
// descriptor and the minimum code size. The table has 2^b entries with b at least 1: for two
// colours the data starts at 13 + 6 + 10 + 1 = 30, for 256 at 792. The block terminator and the
// trailer stay in the result.
Bytes data_blocks_of(const Bytes& file, int colours) {
    int b = 1;
    while ((1 << b) < colours) ++b;
    const size_t start = 13 + 3 * (size_t{1} << b) + 10 + 1;
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>(start), file.end());
}

TEST(UnpackorGifWriter, OnePixelIsClearPixelEndInOneSubBlock) {
    WriterInput in = writer_input(1, 1, {1}, {{10, 20, 30}, {200, 100, 50}});
    // Codes are packed from the low bit up: 4 + (1 << 3) + (5 << 6) = 332 = 0x014C, low byte
    // first. Two colours need one bit, but the smallest code size in a GIF is 2, which puts clear
    // at 4 and end at 5.
    const Bytes expected = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0x80, 0, 0, 10, 20, 30, 200, 100, 50, ',', 0, 0,
                            0, 0, 1, 0, 1, 0, 0, 2,
                            // clear 4, pixel 1, end 5 at three bits: 100 001 101 -> 0x4C 0x01
                            2, 0x4C, 0x01, 0, ';'};
    EXPECT_EQ(write_gif(in), expected);
}

struct StreamCase {
    const char* name;
    int width, height;
    int colours;  // 0: grey output without a map
    int pattern;  // 0 random, 1 runs
    // Packed byte of the screen descriptor, at offset 10. Its low three bits k give a table of 2
    // << k entries: 0xC4 has k = 4, so 32 entries for 17 colours.
    std::uint8_t flags;
    // Bits needed for an index, but at least 2: one and two colours both give 2, seventeen give 5.
    int minimum_code_size;
};

class UnpackorGifWriterStream : public testing::TestWithParam<StreamCase> {};

TEST_P(UnpackorGifWriterStream, IsTheReferenceCodeStreamAndGiflibReadsItBack) {
    const StreamCase& c = GetParam();
    const int n = c.colours == 0 ? 256 : c.colours;
    WriterInput in = writer_input(c.width, c.height, {});
    in.pixels = c.pattern == 0 ? random_pixels(c.width * c.height, n, 7) : run_pixels(c.width * c.height, n, 9);
    if (c.colours != 0) in.map = distinct_colours(c.colours);
    const Bytes written = write_gif(in);
    ASSERT_GT(written.size(), 13u);
    EXPECT_EQ(written[10], c.flags);
    const Bytes expected = expected_file(in);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
    // The code size byte follows header, table and image descriptor: for flags 0xC4 that is offset
    // 13 + 96 + 10 = 119.
    EXPECT_EQ(written[13 + 3 * static_cast<size_t>(2 << (c.flags & 7)) + 10], c.minimum_code_size);

    testing_support::TempDir dir;
    dir.file("out.gif", written);
    // A check independent of the reference: a mistake common to both writers would show when
    // giflib decodes the file.
    const auto read = unpackor_test::giflib_decode(dir.path() / "out.gif");
    EXPECT_EQ(read.width, c.width);
    EXPECT_EQ(read.height, c.height);
    EXPECT_TRUE(read.indices == in.pixels);
    ASSERT_EQ(read.colours.size(), size_t{2} << (c.flags & 7));
    for (size_t i = 0; i < read.colours.size(); ++i) {
        // Entries beyond the map pad the table to a power of two and must be black, as entries 17
        // to 31 are for seventeen colours. Without a map, entry i is grey level i.
        Colour want{0, 0, 0};
        if (c.colours == 0)
            want.fill(static_cast<std::uint8_t>(i));
        else if (i < in.map.size())
            want = in.map[i];
        EXPECT_EQ(read.colours[i], want) << "entry " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnpackorGifWriterStream,
                         testing::Values(StreamCase{"two_colours", 40, 30, 2, 0, 0x80, 2},
                                         StreamCase{"one_colour", 9, 7, 1, 1, 0x80, 2},
                                         StreamCase{"three_colours", 33, 20, 3, 1, 0x91, 2},
                                         StreamCase{"seventeen_colours", 50, 41, 17, 0, 0xC4, 5},
                                         StreamCase{"two_fifty_six_colours", 100, 100, 256, 0, 0xF7, 8},
                                         StreamCase{"two_fifty_six_colours_in_runs", 300, 200, 256, 1, 0xF7, 8},
                                         StreamCase{"two_colours_fill_the_table", 300, 300, 2, 0, 0x80, 2},
                                         StreamCase{"grey_levels", 70, 60, 0, 0, 0xF7, 8}),
                         [](const testing::TestParamInfo<StreamCase>& p) { return std::string(p.param.name); });

TEST(UnpackorGifWriter, TwoColoursStartWithClearFourAtThreeBits) {
    WriterInput in = writer_input(5, 2, {0, 1, 1, 0, 1, 0, 0, 0, 1, 1}, distinct_colours(2));
    // The two arguments of 2 differ in meaning: a colour count for data_blocks_of, a minimum code
    // size for unpack. The next test has 256 and 8 in their places.
    const auto codes = unpack(data_blocks_of(write_gif(in), 2), 2);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front().code, 4);
    EXPECT_EQ(codes.front().width, 3);
    EXPECT_EQ(codes.back().code, 5);
}

TEST(UnpackorGifWriter, TableIsClearedWhenCode4096WouldBeNeeded) {
    // Random pixels over 256 indices seldom repeat a string, so few codes stand for more than one
    // pixel and 10000 pixels use up the 3838 free codes.
    WriterInput in = writer_input(100, 100, random_pixels(10000, 256, 3), distinct_colours(256));
    const auto codes = unpack(data_blocks_of(write_gif(in), 256), 8);
    ASSERT_EQ(codes.front().code, 256);
    EXPECT_EQ(codes.front().width, 9);
    // 0 can mean "not found", as index 0 holds the opening clear.
    size_t second_clear = 0;
    for (size_t i = 1; i < codes.size(); ++i)
        if (codes[i].code == 256) {
            second_clear = i;
            break;
        }
    ASSERT_NE(second_clear, 0u);
    // Codes 258 to 4095 were assigned by the codes before the last one.
    EXPECT_EQ(second_clear - 1, 4096u - 258u + 1u);
    // The clear goes out at the width reached so far; the code after it is back at 9 bits, one
    // above the code size of 8.
    EXPECT_EQ(codes[second_clear].width, 12);
    EXPECT_EQ(codes[second_clear + 1].width, 9);
    EXPECT_EQ(codes.back().code, 257);
}

TEST(UnpackorGifWriter, GreyMapValuesAreWrittenThreeTimes) {
    WriterInput in = writer_input(6, 3, random_pixels(18, 5, 1));
    in.grey_map = true;
    in.map = {{0, 0, 0}, {60, 0, 0}, {120, 0, 0}, {190, 0, 0}, {255, 0, 0}};
    const Bytes written = write_gif(in);
    ASSERT_GT(written.size(), 13u + 24u);
    // The low bits of 0xA2 are 2, so the table has 2 << 2 = 8 entries or 24 bytes: five from the
    // map and three black ones.
    EXPECT_EQ(written[10], 0xA2);
    const Bytes table(written.begin() + 13, written.begin() + 13 + 24);
    EXPECT_EQ(table,
              (Bytes{0, 0, 0, 60, 60, 60, 120, 120, 120, 190, 190, 190, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(written == expected_file(in));
}

TEST(UnpackorGifWriter, MoreThan256ColoursAreRefused) {
    WriterInput in = writer_input(4, 4, std::vector<std::uint8_t>(16, 0), distinct_colours(257));
    try {
        write_gif(in);
        FAIL() << "257 colours were written";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.code, convert::msg_gif_too_many_colours);
        EXPECT_EQ(e.text, "Output file format cannot handle 257 colormap entries");
    }
}

TEST(UnpackorGifWriter, OnlyGreyAndRgbOutputCanBeWritten) {
    TestDecompressor d;
    unpackor::LzwCodingThread coding;
    const Bytes jpeg = unpackor_test::make_jpeg({});
    d.read_header(jpeg);
    // A space libjpeg itself can deliver, so the refusal has to come from the writer, before any
    // row is decoded.
    d.cinfo.out_color_space = JCS_YCbCr;
    try {
        unpackor::gif_writer_create(&d.cinfo, coding);
        FAIL();
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.text, "GIF output must be grayscale or RGB");
    }
}

TEST(UnpackorGifWriter, ColourOutputIsQuantizedToAtMost256) {
    TestDecompressor d;
    unpackor::LzwCodingThread coding;
    const Bytes jpeg = unpackor_test::make_jpeg({});
    d.read_header(jpeg);
    // 1000 is more than a one-byte index can address. The test does not ask for quantization: the
    // writer turns it on because a colour JPEG comes out as RGB by default, and then one
    // component, the index, is left per pixel.
    d.cinfo.desired_number_of_colors = 1000;
    unpackor::gif_writer_create(&d.cinfo, coding);
    EXPECT_TRUE(d.cinfo.quantize_colors);
    EXPECT_EQ(d.cinfo.desired_number_of_colors, 256);
    EXPECT_EQ(d.cinfo.output_components, 1);
}

TEST(UnpackorGifWriter, QuantizedGreyOutputIsAlsoHeldTo256) {
    TestDecompressor d;
    unpackor::LzwCodingThread coding;
    const Bytes jpeg = unpackor_test::make_jpeg(unpackor_test::jpeg_options(8, 8, unpackor_test::Picture::grey_photo));
    d.read_header(jpeg);
    d.cinfo.quantize_colors = TRUE;
    d.cinfo.desired_number_of_colors = 300;
    unpackor::gif_writer_create(&d.cinfo, coding);
    EXPECT_EQ(d.cinfo.desired_number_of_colors, 256);
}

TEST(UnpackorGifWriter, GreyOutputIsNotQuantized) {
    TestDecompressor d;
    unpackor::LzwCodingThread coding;
    const Bytes jpeg = unpackor_test::make_jpeg({});
    d.read_header(jpeg);
    d.cinfo.out_color_space = JCS_GRAYSCALE;
    unpackor::gif_writer_create(&d.cinfo, coding);
    EXPECT_FALSE(d.cinfo.quantize_colors);
}

TEST(UnpackorGifWriter, PicturesScaledBeyondWhatAGifDescribesAreRefused) {
    TestDecompressor d;
    unpackor::LzwCodingThread coding;
    const Bytes jpeg = unpackor_test::make_jpeg(unpackor_test::jpeg_options(40000, 8, unpackor_test::Picture::flat));
    d.read_header(jpeg);
    // Twice 40000 is 80000, past the 65535 that a 16-bit GIF dimension holds, though the JPEG's
    // own width fits. The check has to look at the scaled size.
    d.cinfo.scale_num = 2;
    d.cinfo.scale_denom = 1;
    try {
        unpackor::gif_writer_create(&d.cinfo, coding);
        FAIL() << "an 80000-pixel row was accepted";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.code, JERR_IMAGE_TOO_BIG);
        EXPECT_EQ(e.text, "Maximum supported image dimension is 65535 pixels");
    }
}

// /dev/full takes nothing: the final flush (small picture) or a sub-block
// write (unbuffered stream) fails, and both must say so.
TEST(UnpackorGifWriter, AFullDiskIsAnErrorWhereverItStrikes) {
    for (const bool unbuffered : {false, true}) {
        std::unique_ptr<FILE, int (*)(FILE*)> full(std::fopen("/dev/full", "wb"), std::fclose);
        ASSERT_TRUE(full);
        // The buffering mode must be set before the first write to the stream.
        if (unbuffered) std::setvbuf(full.get(), nullptr, _IONBF, 0);
        WriterInput in = writer_input(64, 64, random_pixels(64 * 64, 256, 5), distinct_colours(256));
        try {
            write_gif(in, full.get());
            ADD_FAILURE() << "a write to a full disk succeeded";
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.code, JERR_FILE_WRITE);
            EXPECT_EQ(e.text, "Output file write error --- out of disk space?");
        }
    }
}

}  // namespace

namespace {

// An error of the library in the middle of the picture, raised here from its
// progress hook inside jpeg_read_scanlines, where an error of its decoding
// would come from: the error exit's way out passes the coding thread's owner,
// which stops and joins the thread.
TEST(UnpackorGifWriter, ALibraryErrorMidPictureLeavesNoThread) {
    const std::size_t before = unpackor_test::process_threads().size();
    const Bytes jpeg = unpackor_test::make_jpeg(unpackor_test::jpeg_options(300, 200));
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::tmpfile(), std::fclose);
    ASSERT_TRUE(out);
    JDIMENSION rows_written = 0;
    try {
        // Decompressor and coding thread live inside the try block, so both are destroyed before
        // the handler runs and the threads are counted again.
        TestDecompressor d;
        d.read_header(jpeg);
        // Two-pass quantization would go through the picture inside jpeg_start_decompress and set
        // off the hook there, before begin_output. With one pass the rows are decoded as
        // jpeg_read_scanlines asks for them.
        d.cinfo.two_pass_quantize = FALSE;
        jpeg_progress_mgr hook{};
        hook.progress_monitor = [](j_common_ptr cinfo) {
            // The library calls the hook in jpeg_read_scanlines before it delivers rows. At
            // scanline 120, rows 0 to 119 have been written and the call does not return, hence
            // the count of 120 below. The equality needs a call that begins exactly there.
            if (reinterpret_cast<j_decompress_ptr>(cinfo)->output_scanline == 120)
                convert::raise_error(cinfo, JERR_BAD_HUFF_TABLE);
        };
        d.cinfo.progress = &hook;
        unpackor::LzwCodingThread coding;
        // The writer is created before jpeg_start_decompress because it still changes the
        // quantization settings, which the library fixes at the start.
        unpackor::PictureSink* sink = unpackor::gif_writer_create(&d.cinfo, coding);
        sink->output_file = out.get();
        jpeg_start_decompress(&d.cinfo);
        (*sink->begin_output)(&d.cinfo, sink);
        // Shows that a coding thread really runs; without this, the last check would also pass if
        // none had ever been started.
        EXPECT_EQ(unpackor_test::process_threads().size(), before + 1);
        while (d.cinfo.output_scanline < d.cinfo.output_height) {
            const JDIMENSION rows = jpeg_read_scanlines(&d.cinfo, sink->rows, sink->row_count);
            (*sink->write_rows)(&d.cinfo, sink, rows);
            rows_written += rows;
        }
        ADD_FAILURE() << "the error did not end the picture";
    } catch (const LibraryError& e) {
        EXPECT_EQ(e.code, JERR_BAD_HUFF_TABLE);
        EXPECT_EQ(e.text, "Bogus Huffman table definition");
    }
    EXPECT_EQ(rows_written, 120u);
    EXPECT_EQ(unpackor_test::process_threads().size(), before);
}

}  // namespace
