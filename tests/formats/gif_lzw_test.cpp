// The one LZW decoder and the encoder: round trips through code-size growth
// and the encoder's clear codes, a stream that keeps its full table (deferred
// clear), each fault under a policy that mends it and one that stops, a cut
// stream, and decoding in pieces against decoding at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/gif/lzw_decoder.h"
#include "formats/gif/lzw_encoder.h"
#include "tests/viewer/gif_corpus.h"

namespace {

namespace gif = formats::gif;
using Fault = gif::LzwFault;

// A code stream in sub-blocks of `block` bytes, then the terminator.
std::vector<uint8_t> framed(const std::vector<uint8_t>& codes, size_t block = 255) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at < codes.size(); at += block) {
        const size_t n = std::min(block, codes.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                   codes.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
    return out;
}

class Recording final : public gif::LzwFaultPolicy {
public:
    explicit Recording(bool mend) : mend_(mend) {}
    bool go_on(Fault fault) override {
        faults.push_back(fault);
        return mend_;
    }
    std::vector<Fault> faults;

private:
    bool mend_;
};

struct Decoded {
    std::vector<uint8_t> values;
    std::vector<Fault> faults;
    bool stopped = false;
    int widest_code = 0;  // seen between pieces
    int next_code = 0;    // at the end
};

// `count` values of the framed stream, asked for `piece` at a time.
Decoded decode(const std::vector<uint8_t>& data, int minimum_code_size, size_t count, bool mend, size_t piece = 0) {
    auto tables = std::make_unique<gif::LzwTableStorage>();
    gif::LzwDecoder decoder;
    decoder.use_tables(tables->tables());
    decoder.start(minimum_code_size);
    formats::MemoryReader in(data);
    Recording policy(mend);
    Decoded out;
    out.values.resize(count);
    size_t done = 0;
    while (done < count) {
        const size_t want = std::min(count - done, piece == 0 ? count : piece);
        const size_t got = decoder.decode(out.values.data() + done, want, in, policy);
        done += got;
        out.widest_code = std::max(out.widest_code, decoder.code_size);
        if (got < want) break;
    }
    out.values.resize(done);
    out.faults = policy.faults;
    out.stopped = decoder.stopped();
    out.next_code = decoder.next_code;
    return out;
}

std::vector<uint8_t> encode(const std::vector<uint8_t>& pixels, int minimum_code_size, size_t row) {
    gif::LzwEncoder encoder(minimum_code_size + 1);
    std::vector<uint8_t> blocks;
    for (size_t at = 0; at < pixels.size(); at += row)
        encoder.compress(std::span(pixels).subspan(at, std::min(row, pixels.size() - at)), blocks);
    encoder.finish(blocks);
    blocks.push_back(0);
    return blocks;
}

std::vector<uint8_t> random_pixels(size_t count, unsigned colours, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(count);
    for (uint8_t& v : pixels) v = static_cast<uint8_t>(random() % colours);
    return pixels;
}

struct RoundTrip {
    std::string name;
    int minimum_code_size;
    std::vector<uint8_t> pixels;
    int widest_code;
};

std::vector<RoundTrip> round_trips() {
    std::vector<uint8_t> flat(50000, 3);
    std::vector<uint8_t> ramp(40000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>((i / 7) % 16);
    return {
        // Random 8-bit pixels fill the table again and again: the encoder
        // clears, the decoder widens to 12 bits and narrows after each clear.
        {"noise_8_bits", 8, random_pixels(120000, 256, 1), 12},
        {"noise_2_bits", 2, random_pixels(60000, 4, 2), 12},
        {"two_colours_min_5", 5, random_pixels(30000, 2, 3), 12},
        {"flat", 4, flat, 9},
        {"ramp", 4, ramp, 12},
        {"one_pixel", 2, {1}, 3},
    };
}

class LzwRoundTrips : public testing::TestWithParam<RoundTrip> {};

TEST_P(LzwRoundTrips, DecodeToTheEncodedPixels) {
    const RoundTrip& c = GetParam();
    const std::vector<uint8_t> data = encode(c.pixels, c.minimum_code_size, 613);
    for (const size_t piece : {size_t{0}, size_t{1}, size_t{7}, size_t{640}}) {
        const Decoded decoded = decode(data, c.minimum_code_size, c.pixels.size(), false, piece);
        ASSERT_EQ(decoded.values, c.pixels) << "pieces of " << piece;
        EXPECT_TRUE(decoded.faults.empty());
        if (piece == 1) {
            EXPECT_EQ(decoded.widest_code, c.widest_code);
        }
    }
    // Once every pixel is out, the next code is the encoder's end code.
    const Decoded one_more = decode(data, c.minimum_code_size, c.pixels.size() + 1, false);
    EXPECT_EQ(one_more.faults, std::vector<Fault>{Fault::end_code_early});
}

INSTANTIATE_TEST_SUITE_P(Pixels, LzwRoundTrips, testing::ValuesIn(round_trips()),
                         [](const testing::TestParamInfo<RoundTrip>& param_info) { return param_info.param.name; });

TEST(LzwDecoder, AFullTableIsKeptUntilAClearCodeComes) {
    // Another encoder that, once its table is full, codes on at 12 bits with
    // the strings it has (a deferred clear).
    const std::vector<uint8_t> pixels = random_pixels(100000, 256, 4);
    gif_test::LzwOptions deferred;
    deferred.clear_when_full = false;
    const std::vector<uint8_t> data = framed(gif_test::lzw_encode(pixels, 8, deferred), 200);
    const Decoded decoded = decode(data, 8, pixels.size(), false, 333);
    EXPECT_EQ(decoded.values, pixels);
    EXPECT_TRUE(decoded.faults.empty());
    EXPECT_EQ(decoded.next_code, gif::lzw_table_entries);
    EXPECT_EQ(decoded.widest_code, gif::lzw_largest_code_size);
}

TEST(LzwDecoder, ACutStreamGivesWhatItHolds) {
    const std::vector<uint8_t> pixels = random_pixels(20000, 16, 5);
    std::vector<uint8_t> codes = encode(pixels, 4, 100);
    // Cut after a whole sub-block, with the terminator there.
    codes.resize(codes.size() / 2 / 256 * 256);
    codes.push_back(0);
    const Decoded stopped = decode(codes, 4, pixels.size(), false, 100);
    ASSERT_TRUE(stopped.stopped);
    ASSERT_GT(stopped.values.size(), pixels.size() / 4);
    ASSERT_LT(stopped.values.size(), pixels.size());
    EXPECT_TRUE(std::equal(stopped.values.begin(), stopped.values.end(), pixels.begin()));
    EXPECT_EQ(stopped.faults, std::vector<Fault>{Fault::data_ended});

    const Decoded mended = decode(codes, 4, pixels.size(), true, 100);
    ASSERT_EQ(mended.values.size(), pixels.size());
    EXPECT_TRUE(std::equal(stopped.values.begin(), stopped.values.end(), mended.values.begin()));
    EXPECT_EQ(mended.faults.front(), Fault::data_ended);
}

struct FaultCase {
    std::string name;
    int minimum_code_size;
    std::vector<std::pair<uint32_t, uint32_t>> codes;  // code, width in bits
    size_t count;
    std::vector<uint8_t> mended;  // the values with every fault mended
    std::vector<Fault> faults;    // the faults met on the way
    size_t before_first_fault;    // the values a policy that stops gives
};

// Minimum code size 2: clear 4, end 5, first free entry 6, codes of 3 bits
// until entry 8 is due. Each stream fills its last byte, so no padding bits
// form a code.
std::vector<FaultCase> fault_cases() {
    const Fault d = Fault::data_ended, e = Fault::end_code_early, n = Fault::first_code_not_literal,
                b = Fault::code_beyond_table;
    return {
        {"sound", 2, {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 4}}, 4, {1, 2, 1, 2}, {}, 4},
        {"start_without_clear", 2, {{1, 3}, {2, 3}, {6, 3}, {0, 3}, {0, 4}}, 4, {1, 2, 1, 2}, {}, 4},
        {"clear_codes_in_a_row", 2, {{4, 3}, {4, 3}, {4, 3}, {1, 3}, {2, 3}, {0, 1}}, 2, {1, 2}, {}, 2},
        {"clear_mid_stream_narrows", 2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {2, 3}, {1, 3}, {0, 2}}, 5,
         {1, 2, 3, 2, 1}, {}, 5},
        {"code_equal_to_next_entry", 2, {{4, 3}, {2, 3}, {1, 3}, {7, 3}, {6, 4}}, 6, {2, 1, 1, 1, 2, 1}, {}, 6},
        {"data_ends_first", 2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}}, 6, {1, 2, 3, 0, 0, 0}, {d, e, d, e}, 4},
        {"end_code_early", 2, {{4, 3}, {1, 3}, {5, 3}, {0, 7}}, 5, {1, 0, 0, 0, 0}, {e, d, e}, 1},
        {"end_right_after_clear", 2, {{4, 3}, {5, 3}, {1, 3}, {2, 3}, {3, 4}}, 6, {0, 1, 2, 3, 0, 0},
         {n, d, e, d, e}, 0},
        {"code_beyond_table", 2, {{4, 3}, {1, 3}, {7, 3}, {7, 3}, {5, 4}}, 6, {1, 1, 1, 0, 1, 0}, {b, e}, 1},
        // Minimum code size 1 starts with its table at the width's limit: the
        // codes widen before the second.
        {"minimum_code_size_1", 1, {{2, 2}, {1, 2}, {0, 3}, {4, 3}, {3, 3}, {0, 3}}, 4, {1, 0, 1, 0}, {}, 4},
        {"values_above_255_keep_their_low_bits", 9, {{512, 10}, {300, 10}, {45, 10}, {514, 10}}, 4,
         {44, 45, 44, 45}, {}, 4},
    };
}

class LzwFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(LzwFaults, AreMendedOrStopTheDecoding) {
    const FaultCase& c = GetParam();
    const std::vector<uint8_t> data = framed(gif_test::pack_codes(c.codes), 2);
    const Decoded mended = decode(data, c.minimum_code_size, c.count, true);
    EXPECT_EQ(mended.values, c.mended);
    EXPECT_EQ(mended.faults, c.faults);
    EXPECT_FALSE(mended.stopped);

    const Decoded stopped = decode(data, c.minimum_code_size, c.count, false);
    EXPECT_EQ(stopped.values, std::vector<uint8_t>(c.mended.begin(), c.mended.begin() + c.before_first_fault));
    EXPECT_EQ(stopped.stopped, !c.faults.empty());
    if (!c.faults.empty()) {
        EXPECT_EQ(stopped.faults, std::vector<Fault>{c.faults.front()});
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, LzwFaults, testing::ValuesIn(fault_cases()),
                         [](const testing::TestParamInfo<FaultCase>& param_info) { return param_info.param.name; });

TEST(LzwDecoder, PiecesOfAnySizeGiveWhatOneCallGives) {
    std::mt19937 random(20270104);
    for (int trial = 0; trial < 200; ++trial) {
        const int m = 2 + static_cast<int>(random() % 7);
        const unsigned colours = trial % 2 ? 3u : (1u << m);
        std::vector<uint8_t> pixels = random_pixels(1 + random() % 3000, colours, static_cast<uint32_t>(random()));
        std::vector<uint8_t> codes = encode(pixels, m, 50);
        for (int k = 0; k < trial % 5; ++k)
            codes[random() % codes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        const size_t count = pixels.size() + random() % 20;
        const Decoded whole = decode(codes, m, count, true);
        const Decoded pieces = decode(codes, m, count, true, 1 + random() % 40);
        ASSERT_EQ(pieces.values, whole.values) << "trial " << trial;
        ASSERT_EQ(pieces.faults, whole.faults) << "trial " << trial;
    }
}

}  // namespace

namespace {

TEST(LzwDecoder, AnImageAfterAnotherWithFewerValuesGetsItsOwnValues) {
    // The first image's entries lie where the second's values are.
    const std::vector<uint8_t> first = random_pixels(5000, 4, 6), second = random_pixels(5000, 32, 7);
    const std::vector<uint8_t> first_data = encode(first, 2, 100), second_data = encode(second, 5, 100);
    auto tables = std::make_unique<gif::LzwTableStorage>();
    gif::LzwDecoder decoder;
    decoder.use_tables(tables->tables());
    Recording policy(false);
    std::vector<uint8_t> out(first.size());
    formats::MemoryReader a(first_data);
    decoder.start(2);
    ASSERT_EQ(decoder.decode(out.data(), out.size(), a, policy), out.size());
    EXPECT_EQ(out, first);
    formats::MemoryReader b(second_data);
    decoder.start(5);
    ASSERT_EQ(decoder.decode(out.data(), out.size(), b, policy), out.size());
    EXPECT_EQ(out, second);
    EXPECT_TRUE(policy.faults.empty());
}

}  // namespace
