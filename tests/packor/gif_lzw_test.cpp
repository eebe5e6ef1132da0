// The GIF reader's LZW decoding on hand-made code streams: the stream's start,
// clear and end codes where they do not belong, codes at and above the next
// table entry, data that runs out, literals above 255; and the row decoder
// against the one-value-a-call decoder on random streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "convert/common/converter_messages.h"
#include "convert/packor/gif_reader.h"
#include "convert/packor/gif_lzw.h"
#include "tests/packor/gif_reader_fixtures.h"

namespace {

using namespace gif_reader_test;
using namespace gif_test;
using namespace convert;

// Entry i is (i, 255 - i, i ^ 0x55), so the index can be read back from red.
std::vector<uint8_t> telling_palette() {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 256; ++i) {
        rgb.push_back(static_cast<uint8_t>(i));
        rgb.push_back(static_cast<uint8_t>(255 - i));
        rgb.push_back(static_cast<uint8_t>(i ^ 0x55));
    }
    return rgb;
}

// One image of the given code stream over the telling palette.
GifFile stream_file(int minimum_code_size, int width, int height, std::vector<uint8_t> codes) {
    GifFile file;
    file.screen_width = static_cast<uint16_t>(width);
    file.screen_height = static_cast<uint16_t>(height);
    file.global_table = telling_palette();
    GifImage image;
    image.width = static_cast<uint16_t>(width);
    image.height = static_cast<uint16_t>(height);
    image.minimum_code_size = minimum_code_size;
    image.raw_data = std::move(codes);
    file.images.push_back(std::move(image));
    return file;
}

std::vector<int> indices_of(const Decoded& decoded) {
    std::vector<int> indices;
    for (size_t i = 0; i < decoded.rgb.size(); i += 3) {
        EXPECT_EQ(decoded.rgb[i + 1], 255 - decoded.rgb[i]);
        EXPECT_EQ(decoded.rgb[i + 2], decoded.rgb[i] ^ 0x55);
        indices.push_back(decoded.rgb[i]);
    }
    return indices;
}

// The image's own messages, without the trace of its size.
std::vector<int> stream_messages(const Decoded& decoded) {
    std::vector<int> codes;
    for (const Message& m : decoded.messages)
        if (m.code != msg_gif_image) codes.push_back(m.code);
    return codes;
}

struct StreamCase {
    std::string name;
    int minimum_code_size;
    int width;
    int height;
    std::vector<std::pair<uint32_t, uint32_t>> codes;  // code, width in bits
    std::vector<int> indices;
    std::vector<int> messages;
};

// Code widths: m + 1 bits after a clear, one more once the next entry reaches
// 2^width. Each stream fills its last byte, so no padding bits form a code.
std::vector<StreamCase> stream_cases() {
    const int w = msg_gif_out_of_bits;
    const int p = msg_gif_premature_end;
    const int c = msg_gif_corrupt;
    return {
        {"start_without_clear_counts_as_clear", 2, 4, 1, {{1, 3}, {2, 3}, {6, 3}, {0, 3}, {0, 4}}, {1, 2, 1, 2}, {}},
        {"clear_codes_in_a_row", 2, 2, 1, {{4, 3}, {4, 3}, {4, 3}, {1, 3}, {2, 3}, {0, 1}}, {1, 2}, {}},
        {"code_equal_to_next_code", 2, 6, 1, {{4, 3}, {2, 3}, {1, 3}, {7, 3}, {6, 4}}, {2, 1, 1, 1, 2, 1}, {}},
        // Warned, decoded as the previous expansion and its first byte, and
        // the next code finds the previous code 0.
        {"code_above_next_code", 2, 6, 1, {{4, 3}, {1, 3}, {7, 3}, {7, 3}, {5, 4}}, {1, 1, 1, 0, 1, 0}, {c, p}},
        // The end code is not honoured right after a clear; decoding reads on
        // until the data runs out.
        {"clear_then_end", 2, 6, 1, {{4, 3}, {5, 3}, {1, 3}, {2, 3}, {3, 4}}, {0, 1, 2, 3, 0, 0}, {c, w, p, w, p}},
        {"terminator_before_the_last_pixel", 2, 4, 2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}},
         {1, 2, 3, 0, 0, 0, 0, 0}, {w, p, w, p, w, p, w, p}},
        {"end_code_before_the_last_pixel", 2, 6, 1, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}, {1, 2, 3, 0, 0, 0},
         {p, w, p, w, p}},
        // The end code skips the remaining sub-blocks, but the bits left in its
        // own sub-block are still codes.
        {"bits_after_an_end_code_in_its_sub_block", 2, 5, 1, {{4, 3}, {1, 3}, {5, 3}, {0, 7}}, {1, 0, 0, 0, 0},
         {p, w, p}},
        {"clear_mid_stream_narrows_the_codes", 2, 5, 1, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {2, 3}, {1, 3}, {0, 2}},
         {1, 2, 3, 2, 1}, {}},
        {"literals_above_255_give_their_low_8_bits", 9, 4, 1, {{512, 10}, {300, 10}, {45, 10}, {514, 10}},
         {44, 45, 44, 45}, {}},
        {"code_size_11_starts_with_12_bits", 11, 3, 1, {{2048, 12}, {7, 12}, {2051, 12}}, {7, 7, 7}, {c}},
    };
}

class LzwStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(LzwStreams, DecodeToTheirIndicesWithTheirWarnings) {
    const StreamCase& test = GetParam();
    const Decoded decoded =
        decode(build_gif(stream_file(test.minimum_code_size, test.width, test.height, pack_codes(test.codes))));
    ASSERT_FALSE(decoded.error) << decoded.error->text;
    EXPECT_EQ(indices_of(decoded), test.indices);
    EXPECT_EQ(stream_messages(decoded), test.messages);
    for (const Message& m : decoded.messages) {
        if (m.code != msg_gif_image) {
            EXPECT_EQ(m.level, -1) << m.text;
        }
    }
    EXPECT_EQ(decoded.num_warnings, static_cast<long>(test.messages.size()));
    EXPECT_EQ(decoded.status, test.messages.empty() ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Codes, LzwStreams, testing::ValuesIn(stream_cases()),
                         [](const testing::TestParamInfo<StreamCase>& param_info) { return param_info.param.name; });

TEST(LzwStreams, WarningTextsAreTheConvertersOwn) {
    const Decoded decoded =
        decode(build_gif(stream_file(2, 6, 1, pack_codes({{4, 3}, {5, 3}, {1, 3}, {2, 3}, {3, 4}}))));
    std::vector<std::string> texts;
    for (const Message& m : decoded.messages)
        if (m.code != msg_gif_image) texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Corrupt data in GIF file", "Ran out of GIF bits",
                                               "Premature end of GIF image", "Ran out of GIF bits",
                                               "Premature end of GIF image"}));
}

// The reader once more, decoding one value a call as the byte routine does.
struct ByteAtATime {
    std::vector<int> indices;
    std::vector<int> messages;
    bool failed = false;
};

struct Stop {};

void record(j_common_ptr cinfo, int level) {
    auto* out = static_cast<ByteAtATime*>(cinfo->client_data);
    if (cinfo->err->msg_code != msg_gif_image) out->messages.push_back(cinfo->err->msg_code);
    if (level < 0) ++cinfo->err->num_warnings;
}

void stop(j_common_ptr cinfo) {
    static_cast<ByteAtATime*>(cinfo->client_data)->failed = true;
    throw Stop{};
}

ByteAtATime decode_byte_at_a_time(std::span<const uint8_t> bytes) {
    ByteAtATime out;
    InputFile input(bytes);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.emit_message = record;
    err.error_exit = stop;
    jpeg_create_compress(&cinfo);
    register_converter_messages(err);
    cinfo.client_data = &out;
    try {
        auto* reader = static_cast<packor::GifReader*>(packor::gif_reader_create(&cinfo));
        reader->input_file = input.get();
        reader->begin_input(&cinfo, reader);
        for (JDIMENSION i = 0; i < cinfo.image_width * cinfo.image_height; ++i)
            out.indices.push_back(packor::lzw_next_byte(*reader) & 0xFF);
    } catch (const Stop&) {
    }
    jpeg_destroy_compress(&cinfo);
    return out;
}

TEST(LzwRowDecoder, GivesWhatTheByteRoutineGivesOnRandomStreams) {
    std::mt19937 random(20261222);
    int damaged = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int m = 2 + static_cast<int>(random() % 10);
        const int width = 1 + static_cast<int>(random() % 60);
        const int height = 1 + static_cast<int>(random() % 20);
        std::vector<uint8_t> codes;
        if (trial % 2 == 0) {
            // A sound stream of few colours, damaged in a few bytes.
            std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
            const unsigned colours = trial % 3 == 0 ? 2u : (1u << std::min(m, 8));
            for (uint8_t& v : pixels) v = static_cast<uint8_t>(random() % colours);
            LzwOptions options;
            options.clear_when_full = (trial % 4) != 0;
            options.initial_clear = (trial % 5) != 0;
            codes = lzw_encode(pixels, m, options);
            for (int k = 0; k < trial % 4 && !codes.empty(); ++k) codes[random() % codes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            if (trial % 6 == 0 && codes.size() > 2) codes.resize(codes.size() / 2);
        } else {
            codes.resize(random() % 700);
            for (uint8_t& b : codes) b = static_cast<uint8_t>(random());
        }
        GifFile file = stream_file(m, width, height, codes);
        for (int k = 0; k < 3; ++k) file.images[0].block_sizes.push_back(static_cast<uint8_t>(1 + random() % 255));
        const std::vector<uint8_t> bytes = build_gif(file);

        const ByteAtATime expected = decode_byte_at_a_time(bytes);
        const Decoded decoded = decode(bytes);
        ASSERT_FALSE(expected.failed);
        ASSERT_FALSE(decoded.error) << decoded.error->text;
        ASSERT_EQ(indices_of(decoded), expected.indices) << "trial " << trial;
        ASSERT_EQ(stream_messages(decoded), expected.messages) << "trial " << trial;
        if (!expected.messages.empty()) ++damaged;
    }
    // The trials must reach the warning paths, not only sound streams.
    EXPECT_GT(damaged, 150);
}

}  // namespace
