// Damaged and hostile files: each stops at a defined point, draws only rows
// it decoded correctly, and never reads or writes outside its buffers (the
// sanitizer build runs these too).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/viewer/gif_corpus.h"
#include "tests/viewer/recording_canvas.h"

namespace {

using gif_test::build_gif;
using lumarex::decode_gif_bytes;
using gif_test::GifFile;
using gif_test::GifImage;
using gif_test::make_image;
using gif_test::pack_codes;
using gif_test::RecordingCanvas;
using gif_test::single_image;
using lumarex::GifOutcome;

// Passes no pixels, because the code stream in data is stored as given. A case can therefore pair
// a size with codes that do not fill it, or use an m no encoder would choose, such as 255.
GifImage raw_image(int width, int height, int m, std::vector<uint8_t> data) {
    GifImage image = make_image(width, height, {}, m);
    image.raw_data = std::move(data);
    return image;
}

// A well-formed 4x2 image behind the damaged one shows that decoding resumed
// at the right place.
GifImage good_follower() { return make_image(4, 2, {1, 2, 3, 0, 3, 2, 1, 0}, 2); }

// bytes is a function, so a case's file is built only when the loop reaches it. In rows, numbering
// that starts again at 0 marks the next image: {0, 0, 1} is one row of a damaged image followed by
// the two rows of good_follower.
struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    GifOutcome outcome;
    std::vector<uint16_t> rows;  // rows drawn, in order
    std::vector<uint8_t> first_row;  // expected start of screen row 0 (checked when not empty)
};

// The global table is needed because a file with only local tables is refused before any image is
// drawn.
std::vector<uint8_t> file_with(std::vector<GifImage> images) {
    GifFile file;
    file.screen_width = 8;
    file.screen_height = 8;
    file.global_table = gif_test::random_palette(4, 5);
    file.images = std::move(images);
    return build_gif(file);
}

TEST(GifBadInput, EachCaseStopsAtADefinedPoint) {
    // The first case in numbers: at minimum code size 2, clear is 4, end is 5 and the first free
    // slot is 6. After the clear, code 1 gives the single pixel of row 0 and adds no entry, so 7
    // lies above slot 6 and ends the image before row 1. The follower then draws rows 0 and 1,
    // which makes {0, 0, 1}, and its pixels {1, 2, 3, 0} replace the start of row 0.
    const std::vector<Case> cases = {
        {"code above the next slot ends the image",
         [] { return file_with({raw_image(1, 2, 2, pack_codes({{4, 3}, {1, 3}, {7, 3}, {1, 3}})), good_follower()}); },
         GifOutcome::trailer, {0, 0, 1}, {1, 2, 3, 0}},
        {"first code after a clear that is no pixel ends the image",
         [] { return file_with({raw_image(2, 2, 2, pack_codes({{4, 3}, {6, 3}, {1, 3}})), good_follower()}); },
         GifOutcome::trailer, {0, 1}, {1, 2, 3, 0}},
        {"data without a first clear code",
         [] { return file_with({raw_image(2, 1, 2, pack_codes({{3, 3}, {2, 3}, {5, 3}}))}); },
         GifOutcome::trailer, {0}, {3, 2}},
        {"data ending without end code does not swallow the next image",
         [] { return file_with({raw_image(2, 2, 2, pack_codes({{4, 3}, {1, 3}})), good_follower()}); },
         GifOutcome::trailer, {0, 1}, {1, 2, 3, 0}},
        {"minimum code size 9 is passed over",
         [] { return file_with({raw_image(2, 2, 9, pack_codes({{512, 10}, {1, 10}, {513, 10}})), good_follower()}); },
         GifOutcome::trailer, {0, 1}, {1, 2, 3, 0}},
        {"minimum code size 12 is passed over",
         [] { return file_with({raw_image(2, 2, 12, std::vector<uint8_t>(40, 0xAB)), good_follower()}); },
         GifOutcome::trailer, {0, 1}, {1, 2, 3, 0}},
        {"minimum code size 255 is passed over",
         [] { return file_with({raw_image(2, 2, 255, std::vector<uint8_t>(300, 0x5A)), good_follower()}); },
         GifOutcome::trailer, {0, 1}, {1, 2, 3, 0}},
        {"zero width draws nothing",
         [] { return file_with({make_image(0, 5, {}, 2), good_follower()}); },
         GifOutcome::trailer, {0, 1}, {1, 2, 3, 0}},
        {"zero height draws nothing",
         [] { return file_with({make_image(5, 0, {}, 2), good_follower()}); },
         GifOutcome::trailer, {0, 1}, {1, 2, 3, 0}},
        {"65535 by 65535 with the data of two rows",
         [] {
             // The pixels are made for two rows and the height is raised afterwards, so the header
             // announces 65535 rows while the stream holds 131070 pixels. Decoding has to stop at
             // the end of the data, not at the height.
             GifImage image = make_image(65535, 2, std::vector<uint8_t>(2 * 65535, 2), 2);
             image.height = 65535;
             return file_with({image});
         },
         GifOutcome::trailer, {0, 1}, {2, 2, 2, 2}},
        {"pixel values beyond a 4-entry table stay as they are",
         [] { return file_with({make_image(3, 1, {200, 17, 255}, 8)}); },
         GifOutcome::trailer, {0}, {200, 17, 255}},
        {"minimum code size 1",
         [] { return file_with({make_image(6, 1, {1, 0, 1, 1, 1, 0}, 1)}); },
         GifOutcome::trailer, {0}, {1, 0, 1, 1, 1, 0}},
        {"minimum code size 0",
         [] { return file_with({make_image(7, 1, std::vector<uint8_t>(7, 0), 0)}); },
         GifOutcome::trailer, {0}, {0, 0, 0, 0, 0, 0, 0}},
        {"more rows than the height are dropped",
         [] {
             // Lowering the height after the pixels are set leaves the third row, 3, 3, in the
             // stream. Drawing it would add a 2 to the recorded rows.
             GifImage image = make_image(2, 3, {1, 1, 2, 2, 3, 3}, 2);
             image.height = 2;
             return file_with({image});
         },
         GifOutcome::trailer, {0, 1}, {1, 1}},
        {"no trailer",
         [] {
             // Both rows are complete and get drawn, so only the outcome shows that the trailer is
             // absent. The content comes from a seed, which is why no first row is given.
             GifFile file = single_image(3, 2, 4, 4, 2, 5);
             file.trailer = false;
             return build_gif(file);
         },
         GifOutcome::file_ended, {0, 1}, {}},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas(8, 8);
        EXPECT_EQ(decode_gif_bytes(c.bytes(), canvas), c.outcome) << c.name;
        EXPECT_EQ(canvas.rows, c.rows) << c.name;
        EXPECT_TRUE(canvas.rows_had_image_width) << c.name;
        if (!c.first_row.empty()) {
            // This form of std::equal reads as many screen bytes as first_row has entries. Entries
            // past the eighth would be compared with screen row 1, so a list must stay within the
            // canvas width.
            EXPECT_TRUE(std::equal(c.first_row.begin(), c.first_row.end(), canvas.screen.begin())) << c.name;
        }
    }
}

// A file cut anywhere shows exactly the complete rows that precede the cut and
// ends cleanly; the picture spans several input buffer fills.
TEST(GifBadInput, FilesCutAnywhereKeepWhatWasDecoded) {
    // The call only sets up the sizes and the code size of 8; the table and the pixels are then
    // replaced together by 256-colour ones, which compress poorly enough to fill several buffers.
    GifFile file = single_image(240, 200, 4, 4, 8, 5);
    file.global_table = gif_test::random_palette(256, 8);
    file.images[0].pixels = gif_test::photo_pixels(240, 200, 256, 8);
    // Uneven lengths shift the sub-block boundaries against the input buffer's edges, so refills
    // and cuts do not keep meeting the same position in a sub-block.
    file.images[0].block_sizes = {255, 1, 100};
    const std::vector<uint8_t> whole = build_gif(file);
    ASSERT_GT(whole.size(), size_t{2 * lumarex::GifInputBuffer::capacity});
    const std::vector<uint8_t>& pixels = file.images[0].pixels;

    size_t previous_rows = 0;
    // Every byte position is tried in the first 1000, which hold the 13-byte header and the
    // 768-byte table, and in the last 599; between them a step of 97 keeps the run short. The
    // final cut is whole.size() - 1.
    for (size_t cut = 0; cut < whole.size(); cut += (cut < 1000 || whole.size() - cut < 600) ? 1 : 97) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        RecordingCanvas canvas(240, 200);
        const GifOutcome outcome = decode_gif_bytes(part, canvas);
        // Cuts before the colour table is announced give failed, later ones file_ended. A trailer
        // outcome would mean that picture data was taken for the trailer.
        ASSERT_TRUE(outcome == GifOutcome::file_ended || outcome == GifOutcome::failed) << "cut at " << cut;
        ASSERT_GE(canvas.rows.size(), previous_rows) << "cut at " << cut;
        previous_rows = canvas.rows.size();
        for (size_t y = 0; y < canvas.rows.size(); ++y) {
            ASSERT_EQ(canvas.rows[y], y);
            ASSERT_TRUE(std::equal(pixels.begin() + static_cast<std::ptrdiff_t>(y * 240),
                                   pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * 240),
                                   canvas.screen.begin() + static_cast<std::ptrdiff_t>(y * 240)))
                << "cut at " << cut << ", row " << y;
        }
    }
    EXPECT_EQ(previous_rows, 200u);  // cut only at the trailer: every row is there
}

// The seed is fixed and state runs on from round to round, so each run of the test repeats the
// same 300 files. Bits 16 to 23 are used because the low bits of such a generator repeat after
// short periods.
TEST(GifBadInput, RandomBytesAfterAHeaderEndCleanly) {
    uint32_t state = 12345;
    for (int round = 0; round < 300; ++round) {
        // 0x80 | 7 announces a global table of 256 entries, 768 bytes. Rounds 0 to 15 supply at
        // most 755 bytes and so end inside the table; later rounds reach the block level.
        std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 8, 0, 8, 0, 0x80 | 7, 0, 0};
        const size_t length = 200 + static_cast<size_t>(round) * 37;
        for (size_t i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            bytes.push_back(static_cast<uint8_t>(state >> 16));
        }
        RecordingCanvas canvas(64, 64);
        const GifOutcome outcome = decode_gif_bytes(bytes, canvas);
        // Random data may contain a trailer byte or simply run out, so the test only rules out
        // failed: signature and table flag are both in place.
        EXPECT_NE(outcome, GifOutcome::failed);
        EXPECT_TRUE(canvas.rows_had_image_width);
    }
}

}  // namespace
