// The file level: failures, block walking, graphic control, palettes, row order;
// the input buffer and the sub-block reader beneath it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/viewer/gif_corpus.h"
#include "tests/viewer/recording_canvas.h"
#include "viewer/gif_decoder.h"

namespace {

using gif_test::build_gif;
using lumarex::decode_gif_bytes;
using gif_test::GifFile;
using gif_test::make_image;
using gif_test::RecordingCanvas;
using lumarex::GifOutcome;

// A literal passed here is cut at its first zero byte by the conversion to std::string, so the
// inputs must not contain one.
std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// colours sets both the pixel values and the table size, while the minimum code size stays 2. A
// caller asking for more than 4 colours has to raise it in the image, as
// ColourTablesOverwriteOnlyTheirEntries does.
GifFile small_file(int width, int height, int colours = 4) {
    return gif_test::single_image(width, height, colours, colours, 2, 3);
}

struct FailureCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
};

TEST(GifDecoderFailure, ReportsTheTwoMessagesAndDrawsNothing) {
    GifFile no_table = small_file(8, 8);
    // Moves the colours from the global table to a local one, which leaves a well-formed file that
    // is still refused.
    no_table.global_table.clear();
    no_table.images[0].local_table = gif_test::random_palette(4, 1);
    // The signature is judged before the colour table: the seven bytes of the cut header pass the
    // first check and fail the second, so they give the other message.
    const std::vector<FailureCase> cases = {
        {"jpeg", bytes_of("\xFF\xD8\xFF\xE0" "JFIF"), "The file does not seem to be in GIF format.\n\n"},
        {"empty", {}, "The file does not seem to be in GIF format.\n\n"},
        {"lower case", bytes_of("gif89a"), "The file does not seem to be in GIF format.\n\n"},
        {"only local tables", build_gif(no_table), "No color information found for the picture.\n\n"},
        {"header cut short", bytes_of("GIF89a\x10"), "No color information found for the picture.\n\n"},
    };
    for (const FailureCase& c : cases) {
        RecordingCanvas canvas(8, 8);
        EXPECT_EQ(decode_gif_bytes(c.bytes, canvas), GifOutcome::failed) << c.name;
        EXPECT_EQ(canvas.failure, c.message) << c.name;
        // Comparing the whole event list also proves that no table was loaded and no image
        // prepared before the failure.
        EXPECT_EQ(canvas.events, std::vector<std::string>{"failure"}) << c.name;
    }
}

TEST(GifDecoder, VersionBytesAreNotChecked) {
    GifFile file = small_file(30, 20);
    RecordingCanvas a(30, 20), b(30, 20), c(30, 20);
    file.version_89a = true;
    const std::vector<uint8_t> v89 = build_gif(file);
    file.version_89a = false;
    std::vector<uint8_t> v87 = build_gif(file);
    std::vector<uint8_t> odd = v87;
    // Bytes 0 to 2 hold the signature and 3 to 5 the version, so only the version is spoiled here.
    odd[3] = 'x';
    odd[4] = 'y';
    odd[5] = 'z';
    EXPECT_EQ(decode_gif_bytes(v89, a), GifOutcome::trailer);
    EXPECT_EQ(decode_gif_bytes(v87, b), GifOutcome::trailer);
    EXPECT_EQ(decode_gif_bytes(odd, c), GifOutcome::trailer);
    EXPECT_EQ(a.screen, b.screen);
    EXPECT_EQ(a.screen, c.screen);
    EXPECT_EQ(a.screen, file.images[0].pixels);
}

TEST(GifDecoder, InterlacedRowsArriveInPassOrder) {
    struct Case {
        int height;
        std::vector<uint16_t> order;
    };
    // The four passes start at rows 0, 4, 2 and 1 and step by 8, 8, 4 and 2. Height 11 gives 0, 8,
    // then 4, then 2, 6, 10, then 1, 3, 5, 7, 9. In low images some passes are empty: height 2 has
    // rows in the first and last pass only.
    const std::vector<Case> cases = {
        {8, {0, 4, 2, 6, 1, 3, 5, 7}},
        {1, {0}},
        {2, {0, 1}},
        {3, {0, 2, 1}},
        {5, {0, 4, 2, 1, 3}},
        {11, {0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9}},
    };
    for (const Case& c : cases) {
        GifFile file = small_file(5, c.height);
        file.images[0].interlaced = true;
        RecordingCanvas canvas(5, c.height);
        EXPECT_EQ(decode_gif_bytes(build_gif(file), canvas), GifOutcome::trailer);
        EXPECT_EQ(canvas.rows, c.order) << "height " << c.height;
        // The pixels are stored top row first, so equality shows that each row landed at its own y
        // although it arrived out of order.
        EXPECT_EQ(canvas.screen, file.images[0].pixels) << "height " << c.height;
    }
}

// Rows the canvas cannot show are not decoded: drawing stops after the last row
// still to come that lands on the screen, in an interlaced image after its
// later passes have filled the rows between, and a comment and an image behind
// the data passed over are still read and drawn.
TEST(GifDecoder, RowsNoScreenShowsAreNotDecoded) {
    struct Case {
        int height;
        bool interlaced;
        uint32_t shown;
        std::vector<uint16_t> order;
    };
    // Height 11 with 3 rows shown: rows 0, 1 and 2 are visible, and row 1 comes last of them in
    // pass order, so decoding goes on through 0, 8, 4, 2, 6, 10 and stops after 1. With 1 row
    // shown, row 0 is the first to arrive and nothing after it is needed.
    const std::vector<Case> cases = {
        {10, false, 4, {0, 1, 2, 3}},
        {10, false, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {10, false, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {10, false, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {10, false, 0, {}},
        {11, true, 1, {0}},
        {11, true, 2, {0, 8, 4, 2, 6, 10, 1}},
        {11, true, 3, {0, 8, 4, 2, 6, 10, 1}},
        {11, true, 4, {0, 8, 4, 2, 6, 10, 1, 3}},
        {11, true, 5, {0, 8, 4, 2, 6, 10, 1, 3}},
        {11, true, 10, {0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9}},
        {11, true, 11, {0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9}},
        {20, true, 9, {0, 8, 16, 4, 12, 2, 6, 10, 14, 18, 1, 3, 5, 7}},
        {3, true, 1, {0}},
        {3, true, 2, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        GifFile file = gif_test::single_image(5, c.height, 4, 4, 2, 3);
        file.images[0].interlaced = c.interlaced;
        // This image covers columns 0 to 2 of row 0, which shows that reading resumed at the right
        // place after the rows passed over.
        file.images.push_back(make_image(3, 1, {3, 2, 1}, 2));
        file.images[1].comments = {"after the rows passed over"};
        RecordingCanvas canvas(5, c.height);
        // The canvas keeps its full height and only reports fewer visible rows, so rows such as 8
        // and 10 that are decoded on the way can still be stored and compared.
        canvas.shown_rows = c.shown;
        const std::string name = std::to_string(c.height) + (c.interlaced ? " interlaced rows on " : " rows on ") +
                                 std::to_string(c.shown);
        EXPECT_EQ(decode_gif_bytes(build_gif(file), canvas), GifOutcome::trailer) << name;
        std::vector<uint16_t> expected = c.order;
        // With nothing visible the second image draws no row either, so the comparisons below do
        // not apply.
        if (c.shown == 0) {
            EXPECT_TRUE(canvas.rows.empty()) << name;
            continue;
        }
        expected.push_back(0);  // the second image
        EXPECT_EQ(canvas.rows, expected) << name;
        for (uint16_t y : c.order) {
            const auto row = static_cast<std::ptrdiff_t>(y) * 5;
            // In row 0 the second image has replaced the first three pixels, so only columns 3 and
            // 4 still belong to the first image.
            EXPECT_TRUE(std::equal(canvas.screen.begin() + row + (y == 0 ? 3 : 0), canvas.screen.begin() + row + 5,
                                   file.images[0].pixels.begin() + row + (y == 0 ? 3 : 0)))
                << name << ", row " << y;
        }
        EXPECT_TRUE(std::equal(canvas.screen.begin(), canvas.screen.begin() + 3, file.images[1].pixels.begin())) << name;
    }
}

// Three images: a delay of 150 and disposal 2 before the second, nothing
// before the third, so disposal 2 stays in force for it.
GifFile animation() {
    GifFile file;
    file.screen_width = 16;
    file.screen_height = 16;
    file.global_table = gif_test::random_palette(4, 9);
    file.images.push_back(make_image(16, 16, gif_test::flat_pixels(16, 16, 4, 1), 2));
    file.images.push_back(make_image(8, 4, gif_test::flat_pixels(8, 4, 4, 2), 2));
    file.images[1].has_control = true;
    file.images[1].disposal = 2;
    file.images[1].delay = 150;
    file.images[1].local_table = gif_test::random_palette(16, 10);
    file.images.push_back(make_image(4, 4, gif_test::flat_pixels(4, 4, 4, 3), 2));
    return file;
}

TEST(GifDecoder, GraphicControlClearsAndWaitsUntilChanged) {
    RecordingCanvas canvas(16, 16);
    // Leaves the rows out of events, so the lists below hold only palette, preparation and timing
    // steps.
    canvas.log_rows = false;
    EXPECT_EQ(decode_gif_bytes(build_gif(animation()), canvas), GifOutcome::trailer);
    // The delay of 150 hundredths of a second appears as 1500 milliseconds. The first image has
    // neither reset nor wait, as no graphic control precedes it. The third repeats both from the
    // second image's control, and no table event follows its prepare: the global table is not
    // loaded again.
    const std::vector<std::string> expected = {
        "table 4",
        "prepare 16x16 first", "dac target",
        "prepare 8x4", "table 16", "reset", "dac target", "wait 1500",
        "prepare 4x4", "reset", "dac target", "wait 1500",
    };
    EXPECT_EQ(canvas.events, expected);
}

TEST(GifDecoder, FadingLoadsTheCurrentPaletteAndFadesInAfterEachImage) {
    RecordingCanvas canvas(16, 16);
    canvas.log_rows = false;
    EXPECT_EQ(decode_gif_bytes(build_gif(animation()), canvas, {.fade = true}), GifOutcome::trailer);
    // Compared with the list without fading, "dac current" takes the place of "dac target" and
    // "fade in" follows it. The wait comes after the fade, so the delay starts once the picture is
    // fully visible.
    const std::vector<std::string> expected = {
        "table 4",
        "prepare 16x16 first", "dac current", "fade in",
        "prepare 8x4", "table 16", "reset", "dac current", "fade in", "wait 1500",
        "prepare 4x4", "reset", "dac current", "fade in", "wait 1500",
    };
    EXPECT_EQ(canvas.events, expected);
}

TEST(GifDecoder, AKeyAfterAnImageEndsTheShowing) {
    RecordingCanvas canvas(16, 16);
    canvas.log_rows = false;
    // Two keys are waiting so that the test can tell taking one from emptying the queue: one must
    // be left. The first image has no delay, so the key is looked for even when there is no wait.
    canvas.keys_waiting = 2;
    EXPECT_EQ(decode_gif_bytes(build_gif(animation()), canvas), GifOutcome::key_pressed);
    EXPECT_EQ(canvas.events.back(), "key");
    EXPECT_EQ(canvas.keys_waiting, 1);
    EXPECT_EQ(std::count(canvas.events.begin(), canvas.events.end(), "prepare 8x4"), 0);
}

// 65535 hundredths of a second are 655350 milliseconds, which needs more than 16 bits; a 16-bit
// product would come out as 65526.
TEST(GifDecoder, TheLongestDelayDoesNotWrap) {
    GifFile file = small_file(4, 4);
    file.images[0].has_control = true;
    file.images[0].delay = 65535;
    RecordingCanvas canvas(4, 4);
    decode_gif_bytes(build_gif(file), canvas);
    EXPECT_EQ(canvas.events.back(), "wait 655350");
}

TEST(GifDecoder, PassesOverExtensionsAndStrayBytes) {
    GifFile file = small_file(12, 7);
    // The first comment's length byte is 59, or 0x3B, the same value as the trailer, so it must be
    // read as a length. The second has no text, and the third is too long for one sub-block of at
    // most 255 bytes.
    file.comments = {std::string(59, 'x'), "", std::string(3000, 'y')};
    std::vector<uint8_t> bytes = build_gif(file);
    // An application extension and stray bytes just before the image.
    const std::vector<uint8_t> extra = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                        3, 1, 0, 0, 0, 0x00, 0x99, 0x3C};
    // The search starts behind the 13-byte header and the 12 bytes of the 4-entry table, because
    // the random colours could contain 0x2C themselves.
    auto at = std::find(bytes.begin() + 13 + 12, bytes.end(), uint8_t{0x2C});
    // The first 0x2C after the comments is the image separator: comment text holds none.
    bytes.insert(at, extra.begin(), extra.end());
    RecordingCanvas canvas(12, 7);
    EXPECT_EQ(decode_gif_bytes(bytes, canvas), GifOutcome::trailer);
    EXPECT_EQ(canvas.screen, file.images[0].pixels);
}

TEST(GifDecoder, ColourTablesOverwriteOnlyTheirEntries) {
    GifFile file = small_file(4, 4, 256);
    // Pixel values up to 255 need 8 bits, while small_file sets a minimum code size of 2.
    file.images[0].minimum_code_size = 8;
    file.images.push_back(make_image(4, 4, std::vector<uint8_t>(16, 3), 2));
    file.images[1].local_table = gif_test::random_palette(4, 77);
    RecordingCanvas canvas(4, 4);
    decode_gif_bytes(build_gif(file), canvas);
    EXPECT_EQ(canvas.colour_count, 4);
    // The local table's 4 entries fill the first 12 bytes of the palette; from byte 12 on, the
    // global table's colours must still be there, although colour_count now says 4.
    EXPECT_TRUE(std::equal(canvas.target.begin(), canvas.target.begin() + 12, file.images[1].local_table.begin()));
    EXPECT_TRUE(std::equal(canvas.target.begin() + 12, canvas.target.end(), file.global_table.begin() + 12));
}

// The input buffer and the sub-block reader over a file several buffers long,
// from a source that delivers few bytes per read, as a slow device would.
class TricklingSource final : public lumarex::GifByteSource {
public:
    // Takes its own copy of the bytes, so the source does not depend on the caller's vector.
    explicit TricklingSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    size_t read(std::span<uint8_t> out) override {
        // Read sizes run through 1 to 13 and start again, bounded by the room in out and by what
        // is left. The 1 matters: a read into a non-empty span returns 0 only at the end of the
        // data.
        const size_t n = std::min({out.size(), bytes_.size() - pos_, size_t{1} + (reads_++ % 13)});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, out.begin());
        pos_ += n;
        return n;
    }

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
    size_t reads_ = 0;
};

TEST(GifInputBuffer, SubBlocksAcrossManyRefillsReadBackExactly) {
    // Single bytes, then sub-blocks of every length, then single bytes again.
    std::vector<uint8_t> file = {'G', 'I', 'F'};
    std::vector<uint8_t> data;
    uint8_t value = 0;
    // Each round adds 32640 data bytes, the sum of 1 to 255, so three rounds make 97920 and the
    // sub-blocks meet the buffer's edges at many different offsets.
    for (int round = 0; round < 3; ++round) {
        for (int count = 1; count <= 255; ++count) {
            file.push_back(static_cast<uint8_t>(count));
            for (int i = 0; i < count; ++i) {
                file.push_back(value);
                data.push_back(value);
                // Values follow from one another modulo 256 instead of counting up, so a length
                // byte handed out as data, or a byte lost at a refill, shows up in the comparison.
                value = static_cast<uint8_t>(value * 7 + 3);
            }
        }
    }
    file.push_back(0);
    file.push_back(0x3B);
    ASSERT_GT(file.size(), size_t{4 * lumarex::GifInputBuffer::capacity});

    TricklingSource source(file);
    lumarex::GifInputBuffer input(source);
    // The buffer is filled once by hand before the first read_byte; the later refills happen
    // during the reads.
    input.fill_input_buffer();
    EXPECT_EQ(input.read_byte(), 'G');
    EXPECT_EQ(input.read_byte(), 'I');
    EXPECT_EQ(input.read_byte(), 'F');
    lumarex::GifDataBlocks blocks(input);
    blocks.start_data_blocks();
    std::vector<uint8_t> got;
    for (size_t i = 0; i < data.size(); ++i) got.push_back(blocks.next_data_byte());
    EXPECT_EQ(got, data);
    // Reading the last data byte does not count as an overrun. Only the next request meets the
    // zero-length sub-block, returns 0 and sets the flag.
    EXPECT_FALSE(blocks.overrun());
    EXPECT_EQ(blocks.next_data_byte(), 0);
    EXPECT_TRUE(blocks.overrun());
    // The overrun consumed the zero-length sub-block and nothing behind it, so the block walk can
    // go on with the next byte of the file.
    EXPECT_EQ(input.read_byte(), 0x3B);
    EXPECT_FALSE(input.ended());
    // Past the end read_byte returns 0, which is also a valid byte. ended() tells the two apart,
    // and it turns true only with the read that finds nothing, not with the last real byte.
    EXPECT_EQ(input.read_byte(), 0);
    EXPECT_TRUE(input.ended());
}

TEST(GifInputBuffer, ASubBlockCutByTheEndOfTheFileYieldsOnlyItsBytes) {
    // The length byte announces 200 bytes but 3 follow, so the end of the file has to stop the
    // sub-block before its count runs out.
    const std::vector<uint8_t> file = {200, 1, 2, 3};
    TricklingSource source(file);
    lumarex::GifInputBuffer input(source);
    input.fill_input_buffer();
    lumarex::GifDataBlocks blocks(input);
    blocks.start_data_blocks();
    EXPECT_EQ(blocks.next_data_byte(), 1);
    EXPECT_EQ(blocks.next_data_byte(), 2);
    EXPECT_EQ(blocks.next_data_byte(), 3);
    EXPECT_FALSE(blocks.overrun());
    EXPECT_EQ(blocks.next_data_byte(), 0);
    EXPECT_TRUE(blocks.overrun());
    // Skipping after an overrun must return even though no zero-length sub-block will come.
    blocks.skip_rest();
    EXPECT_EQ(input.read_byte(), 0);
    EXPECT_TRUE(input.ended());
}

}  // namespace
