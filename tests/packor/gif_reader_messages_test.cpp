// What the GIF reader reports about a file's structure: each error with its
// text and status 1, each warning and trace message with its parameters, and
// files cut off anywhere.
#include <gtest/gtest.h>

#include <jerror.h>

#include <string>
#include <vector>

#include "convert/common/converter_messages.h"
#include "tests/packor/gif_reader_fixtures.h"

namespace {

using namespace gif_reader_test;
using namespace gif_test;
using namespace convert;

// 8x4 pixels of 4 colours: header 6, screen 7, global table 12, then the image
// descriptor at offset 25 (its flags at 34), the code size at 35 and the first
// sub-block's count at 36.
GifFile small_file() { return single_image(8, 4, 4, 4, 2, 1); }

std::vector<uint8_t> bytes_of(const GifFile& file) { return build_gif(file); }

// Expects a length no greater than the vector's size, since resize would otherwise append zeros
// instead of cutting.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t length) {
    bytes.resize(length);
    return bytes;
}

// Starts from a fresh small file for each call, so a change made for one case cannot reach
// another.
std::vector<uint8_t> with_file(auto&& change) {
    GifFile file = small_file();
    change(file);
    return build_gif(file);
}

// The text is compared in full with the formatted message, so it has to include the parameters, as
// in "Bogus GIF codesize 12".
struct ErrorCase {
    std::string name;
    std::vector<uint8_t> bytes;
    int code;
    std::string text;
};

// The cut lengths follow the layout of the small file. Length 12 is one byte short of the end of
// the screen descriptor, 20 falls inside the global table, and 38 keeps the sub-block's count and
// one data byte. An extension before the image starts at offset 25, so 27 keeps only its
// introducer and label, and 31 keeps three characters of its text. A local table starts at 35, so
// 40 keeps 5 of its 48 bytes.
std::vector<ErrorCase> error_cases() {
    const std::vector<uint8_t> whole = bytes_of(small_file());
    const std::string eof = "Premature end of input file";
    const std::string not_gif = "Not a GIF file";
    // Fewer than six header bytes count as not being a GIF at all. Premature end is reported only
    // once the signature has been accepted.
    std::vector<ErrorCase> cases = {
        {"empty_file", {}, msg_gif_not_a_gif, not_gif},
        {"five_header_bytes", cut(whole, 5), msg_gif_not_a_gif, not_gif},
        {"not_gif_signature", with_file([](GifFile& f) { f.signature = "GIX89a"; }), msg_gif_not_a_gif, not_gif},
        {"lower_case_signature", with_file([](GifFile& f) { f.signature = "gif89a"; }), msg_gif_not_a_gif, not_gif},
        {"cut_in_screen_descriptor", cut(whole, 12), JERR_INPUT_EOF, eof},
        {"cut_in_global_table", cut(whole, 20), JERR_INPUT_EOF, eof},
        {"cut_before_image", cut(whole, 25), JERR_INPUT_EOF, eof},
        {"cut_in_image_descriptor", cut(whole, 30), JERR_INPUT_EOF, eof},
        {"cut_before_code_size", cut(whole, 35), JERR_INPUT_EOF, eof},
        {"cut_before_first_sub_block", cut(whole, 36), JERR_INPUT_EOF, eof},
        {"cut_inside_a_sub_block", cut(whole, 38), JERR_INPUT_EOF, eof},
        {"cut_in_local_table", cut(with_file([](GifFile& f) { f.images[0].local_table = random_palette(16, 2); }), 40),
         JERR_INPUT_EOF, eof},
        {"cut_in_extension",
         cut(with_file([](GifFile& f) { f.before_images = extension(0xFE, {"comment text"}); }), 31),
         JERR_INPUT_EOF, eof},
        {"cut_after_extension_label", cut(with_file([](GifFile& f) { f.before_images = extension(0xFE, {"x"}); }), 27),
         JERR_INPUT_EOF, eof},
        {"trailer_before_any_image", with_file([](GifFile& f) { f.before_images = {0x3B}; }), msg_gif_too_few_images,
         "Too few images in GIF file"},
        {"no_image_at_all", with_file([](GifFile& f) { f.images.clear(); }), msg_gif_too_few_images,
         "Too few images in GIF file"},
        {"code_size_0", with_file([](GifFile& f) { f.images[0].minimum_code_size = 0; }), msg_gif_bogus_code_size,
         "Bogus GIF codesize 0"},
        {"code_size_1", with_file([](GifFile& f) { f.images[0].minimum_code_size = 1; }), msg_gif_bogus_code_size,
         "Bogus GIF codesize 1"},
        {"code_size_12", with_file([](GifFile& f) { f.images[0].minimum_code_size = 12; }), msg_gif_bogus_code_size,
         "Bogus GIF codesize 12"},
        {"code_size_255", with_file([](GifFile& f) { f.images[0].minimum_code_size = 255; }), msg_gif_bogus_code_size,
         "Bogus GIF codesize 255"},
        {"width_0", with_file([](GifFile& f) { f.images[0].width = 0; }), JERR_EMPTY_IMAGE,
         "Empty JPEG image (DNL not supported)"},
        {"height_0", with_file([](GifFile& f) { f.images[0].height = 0; }), JERR_EMPTY_IMAGE,
         "Empty JPEG image (DNL not supported)"},
        {"65535_by_65535", with_file([](GifFile& f) {
             // Only the sizes in the descriptor change and the data still hold 32 pixels, so the
             // size has to be refused before the reader runs out of data.
             f.images[0].width = 65535;
             f.images[0].height = 65535;
         }),
         JERR_IMAGE_TOO_BIG, "Maximum supported image dimension is 65500 pixels"},
        {"interlaced_65501_rows", with_file([](GifFile& f) {
             // One row more than the library's limit. An interlaced picture is buffered as a
             // whole, and this too has to end in the size error.
             f.images[0].height = 65501;
             f.images[0].interlaced = true;
         }),
         JERR_IMAGE_TOO_BIG, "Maximum supported image dimension is 65500 pixels"},
        {"65501_columns", with_file([](GifFile& f) { f.images[0].width = 65501; }), JERR_IMAGE_TOO_BIG,
         "Maximum supported image dimension is 65500 pixels"},
    };
    // A file cut at every length up to the end of its data ends the same way.
    for (const size_t length : {size_t{13}, size_t{24}, size_t{26}, size_t{34}, whole.size() - 3})
        cases.push_back({"cut_at_" + std::to_string(length), cut(whole, length), JERR_INPUT_EOF, eof});
    return cases;
}

// Runs one test per broken file, with the case's name as the test's suffix.
class ReaderErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ReaderErrors, EndTheConversionWithTheirText) {
    const Decoded decoded = decode(GetParam().bytes);
    // Has to stop the test here, because the lines below read the optional error.
    ASSERT_TRUE(decoded.error);
    EXPECT_EQ(decoded.error->code, GetParam().code);
    EXPECT_EQ(decoded.error->text, GetParam().text);
    EXPECT_EQ(decoded.status, 1);
    // None of these files may yield a row, not even those cut within the pixel data.
    EXPECT_EQ(decoded.rows_read, 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderErrors, testing::ValuesIn(error_cases()),
                         [](const testing::TestParamInfo<ErrorCase>& param_info) { return param_info.param.name; });

TEST(ReaderErrors, EveryCutInsideTheImageDataIsPrematureEnd) {
    GifFile file = single_image(40, 30, 256, 256, 8, 9);
    // Uneven block sizes make the cuts fall on counts, inside long and short sub-blocks and
    // between two of them.
    file.images[0].block_sizes = {3, 200, 1, 17, 60};
    const std::vector<uint8_t> whole = build_gif(file);
    // The code size byte follows the screen, the table and the descriptor; the
    // sub-blocks follow it.
    const size_t code_size_at = 13 + 768 + 10;
    // The first sub-block's count comes right after the code size byte, at 792.
    size_t last_block = code_size_at + 1;
    // Steps from count to count: a count of 3 at 792 leads to the next one at 796. The walk ends
    // at the zero terminator and leaves last_block at the last count that was not zero.
    for (size_t at = last_block; whole[at] != 0; at += size_t{whole[at]} + 1) last_block = at;
    // The last sub-block holds the ends of pixel codes, so all of it is needed.
    ASSERT_GE(whole[last_block], 3);
    // Every cut from the code size byte to the last data byte; the terminator
    // and the trailer are never read.
    for (size_t length = code_size_at; length < whole.size() - 2; ++length) {
        const Decoded decoded = decode(cut(whole, length));
        // Prints the length, which is the only thing that tells the cuts apart when one fails.
        ASSERT_TRUE(decoded.error) << length;
        EXPECT_EQ(decoded.error->code, JERR_INPUT_EOF) << length;
    }
    // The shortest length that must still decode: just the terminator and the trailer are gone.
    // Together with the loop this fixes the exact byte at which a file becomes complete.
    EXPECT_FALSE(decode(cut(whole, whole.size() - 2)).error);
}

// The expected messages have to match in number and order. An empty parameter list leaves the
// parameters unchecked.
struct NoticeCase {
    std::string name;
    std::vector<uint8_t> bytes;
    std::vector<Message> expected;  // code, level, leading parameters, text
    int status;
    bool other_colours = false;  // the colour table differs from the sound file's
};

std::vector<NoticeCase> notice_cases() {
    // The image message carries width, height and the number of colour table entries. It comes
    // last in each list because the image descriptor follows the header and all the blocks before
    // it.
    const Message size_8x4x4{msg_gif_image, 1, {8, 4, 4}, "8x4x4 GIF image"};
    // GIF gives the pixel aspect as (value + 15) / 64, so 49 means 1, square pixels without a
    // message, and 17 means 0.5. The bogus bytes avoid 0x21, 0x2C and 0x3B, which would start an
    // extension, start an image or end the file. They are warnings and give status 2, while the
    // other notices are trace messages and leave it at 0.
    return {
        {"sound_file", bytes_of(small_file()), {size_8x4x4}, 0},
        {"version_88a", with_file([](GifFile& f) { f.signature = "GIF88a"; }),
         {{msg_gif_bad_version, 1, {'8', '8', 'a'}, "Warning: unexpected GIF version number '88a'"}, size_8x4x4}, 0},
        {"version_87a", with_file([](GifFile& f) { f.signature = "GIF87a"; }), {size_8x4x4}, 0},
        {"aspect_49_is_square", with_file([](GifFile& f) { f.aspect = 49; }), {size_8x4x4}, 0},
        {"aspect_17", with_file([](GifFile& f) { f.aspect = 17; }),
         {{msg_gif_nonsquare, 1, {}, "Caution: nonsquare pixels in input"}, size_8x4x4}, 0},
        {"extensions", with_file([](GifFile& f) {
             // The labels are in the same order as the expected messages. One message per
             // extension is expected however many sub-blocks it has, so the two strings must be
             // skipped silently.
             for (const int label : {0xFE, 0xF9, 0x01, 0xFF})
                 for (const uint8_t b : extension(static_cast<uint8_t>(label), {"data", "more"})) f.before_images.push_back(b);
         }),
         {{msg_gif_extension, 1, {0xFE}, "Ignoring GIF extension block of type 0xfe"},
          {msg_gif_extension, 1, {0xF9}, "Ignoring GIF extension block of type 0xf9"},
          {msg_gif_extension, 1, {0x01}, "Ignoring GIF extension block of type 0x01"},
          {msg_gif_extension, 1, {0xFF}, "Ignoring GIF extension block of type 0xff"},
          size_8x4x4},
         0},
        {"bogus_bytes_between_blocks", with_file([](GifFile& f) { f.before_images = {0x00, 0x7F, 0x2D}; }),
         {{msg_gif_bogus_char, -1, {0x00}, "Bogus char 0x00 in GIF file, ignoring"},
          {msg_gif_bogus_char, -1, {0x7F}, "Bogus char 0x7f in GIF file, ignoring"},
          {msg_gif_bogus_char, -1, {0x2D}, "Bogus char 0x2d in GIF file, ignoring"},
          size_8x4x4},
         2},
        {"local_table_length", with_file([](GifFile& f) { f.images[0].local_table = random_palette(16, 3); }),
         {{msg_gif_image, 1, {8, 4, 16}, "8x4x16 GIF image"}}, 0, true},
        {"screen_length_without_global_table", with_file([](GifFile& f) {
             // A size field of 5 stands for 2^(5 + 1) = 64 entries. That length is reported
             // although the file has no table, and the picture is still decoded.
             f.global_table.clear();
             f.size_field_without_table = 5;
         }),
         {{msg_gif_image, 1, {8, 4, 64}, "8x4x64 GIF image"}}, 0, true},
        // Nothing after the first image's data is read.
        {"nothing_after_the_data", with_file([](GifFile& f) {
             // The file now ends with the last data byte, so the reader must not ask for another
             // sub-block count once it has its last pixel.
             f.images[0].terminator = false;
             f.trailer = false;
         }),
         {size_8x4x4}, 0},
    };
}

// Unlike the error cases, these files all have to decode to the end.
class ReaderNotices : public testing::TestWithParam<NoticeCase> {};

TEST_P(ReaderNotices, ComeInOrderWithTheirParameters) {
    const NoticeCase& test = GetParam();
    const Decoded decoded = decode(test.bytes);
    ASSERT_FALSE(decoded.error) << decoded.error->text;
    // Equal lengths are required before the loop indexes both lists.
    ASSERT_EQ(decoded.messages.size(), test.expected.size());
    for (size_t i = 0; i < test.expected.size(); ++i) {
        const Message& got = decoded.messages[i];
        const Message& want = test.expected[i];
        EXPECT_EQ(got.code, want.code) << i;
        EXPECT_EQ(got.level, want.level) << i;
        EXPECT_EQ(got.text, want.text) << i;
        // Compares only as many parameters as the case lists. The other integers are whatever the
        // manager held at the time.
        for (size_t k = 0; k < want.parameters.size(); ++k) EXPECT_EQ(got.parameters[k], want.parameters[k]) << i;
    }
    EXPECT_EQ(decoded.status, test.status);
    // All 4 rows of the small file have to arrive, whatever was reported before them.
    EXPECT_EQ(decoded.rows_read, 4u);
    // The picture is there whatever was reported on the way.
    const Decoded sound = decode(bytes_of(small_file()));
    // The pixel indices are the same in every case, but a local table or a missing global one
    // turns them into other colours, so comparing with the sound file would fail.
    if (!test.other_colours) {
        EXPECT_EQ(decoded.rgb, sound.rgb);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReaderNotices, testing::ValuesIn(notice_cases()),
                         [](const testing::TestParamInfo<NoticeCase>& param_info) { return param_info.param.name; });

// With the library's own message handling the trace messages are shown from
// trace level 1 on (-verbose), and of several warnings only the first.
TEST(ReaderNotices, TraceMessagesAreShownOnlyWithATraceLevel) {
    // A signature of GIF88a gives a trace message of level 1 and not a warning, so the status
    // stays 0 whether it is shown or not.
    const std::vector<uint8_t> bytes = with_file([](GifFile& f) { f.signature = "GIF88a"; });
    // The trace level defaults to 0, below the level 1 of both messages, so the library drops
    // them.
    const Decoded quiet = decode(bytes, {.library_message_handling = true});
    EXPECT_TRUE(quiet.shown.empty());
    EXPECT_EQ(quiet.status, 0);
    // At trace level 1 the image message appears as well, after the one about the version.
    const Decoded verbose = decode(bytes, {.trace_level = 1, .library_message_handling = true});
    EXPECT_EQ(verbose.shown,
              (std::vector<std::string>{"Warning: unexpected GIF version number '88a'", "8x4x4 GIF image"}));
    EXPECT_EQ(verbose.status, 0);
}

TEST(ReaderNotices, OfSeveralWarningsTheFirstIsShownAndAllAreCounted) {
    // None of the three bytes starts a block, so each raises a warning of its own before the image
    // is found.
    const std::vector<uint8_t> bytes = with_file([](GifFile& f) { f.before_images = {0x01, 0x02, 0x03}; });
    const Decoded decoded = decode(bytes, {.library_message_handling = true});
    // The library shows a warning only while its count is still zero, unless the trace level is 3
    // or more.
    EXPECT_EQ(decoded.shown, (std::vector<std::string>{"Bogus char 0x01 in GIF file, ignoring"}));
    // The two warnings that were not shown still count, and a count other than zero is what makes
    // the status 2.
    EXPECT_EQ(decoded.num_warnings, 3);
    EXPECT_EQ(decoded.status, 2);
}

// 65500 is the widest picture the library takes. One row is 65500 * 3 = 196500 bytes, so offsets
// within a row do not fit 16 bits.
TEST(ReaderNotices, AVeryWideRowIsRead) {
    GifFile file = single_image(65500, 2, 256, 256, 8, 4);
    const std::vector<uint8_t> bytes = build_gif(file);
    const Decoded decoded = decode(bytes);
    ASSERT_FALSE(decoded.error) << decoded.error->text;
    EXPECT_EQ(decoded.status, 0);
    // Compares with the independent decoder, since a width that wrapped or was cut short would
    // show up as wrong or missing samples.
    EXPECT_EQ(decoded.rgb, first_image_reference(bytes).rgb);
}

}  // namespace
