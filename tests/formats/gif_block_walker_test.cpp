// The GIF block table and the one block walker: each caller's policy on
// damaged files (stray bytes, extensions whose sizes lie, data cut short).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/gif/block_walker.h"
#include "formats/gif/gif_blocks.h"

namespace {

namespace gif = formats::gif;
using Kind = gif::Block::Kind;

TEST(GifBlockTable, EveryByteIntroducesAtMostOneBlock) {
    int blocks = 0;
    for (int b = 0; b < 256; ++b) {
        const auto kind = gif::block_kind_of(static_cast<uint8_t>(b));
        if (!kind) continue;
        ++blocks;
        EXPECT_EQ(gif::introducer_of(*kind), b);
    }
    EXPECT_EQ(blocks, 3);
    EXPECT_EQ(gif::extension_introducer, 0x21);
    EXPECT_EQ(gif::image_separator, 0x2C);
    EXPECT_EQ(gif::trailer_byte, 0x3B);
}

TEST(GifBlockTable, ColourTableSizesFollowTheFlags) {
    struct Case {
        uint8_t flags;
        size_t entries;
        size_t bytes;
    };
    for (const Case& c : {Case{0x00, 2, 0}, Case{0x80, 2, 6}, Case{0x87, 256, 768}, Case{0x07, 256, 0},
                          Case{0xF2, 8, 24}}) {
        EXPECT_EQ(gif::colour_table_entries(c.flags), c.entries) << int{c.flags};
        EXPECT_EQ(gif::colour_table_bytes(c.flags), c.bytes) << int{c.flags};
    }
}

// A policy that notes every stray byte and passes over them or not.
class NotingPolicy final : public gif::WalkPolicy {
public:
    NotingPolicy(bool pass_over, gif::ExtensionSkip skip) : pass_over_(pass_over) { extension_skip = skip; }
    bool stray_byte(uint8_t byte) override {
        strays.push_back(byte);
        return pass_over_;
    }
    std::vector<uint8_t> strays;

private:
    bool pass_over_;
};

// The walk as a string: one letter a block (E with its label in hex, I, T, end
// $, refused R with the byte), an extension skipped at once ('!' when the skip
// found the data ended), an image's bytes after its separator taken as one
// sub-block run.
std::string walk(const std::vector<uint8_t>& bytes, NotingPolicy& policy) {
    formats::MemoryReader in(bytes);
    gif::BlockWalker walker(in, policy);
    std::string seen;
    for (;;) {
        const gif::Block block = walker.next_block();
        char text[8];
        switch (block.kind) {
        case Kind::extension:
            std::snprintf(text, sizeof text, "E%02X", block.byte);
            seen += text;
            if (!walker.skip_extension()) seen += '!';
            break;
        case Kind::image:
            seen += 'I';
            if (!gif::skip_sub_blocks(in)) seen += '!';
            break;
        case Kind::trailer:
            return seen + 'T';
        case Kind::end:
            return seen + '$';
        case Kind::refused:
            std::snprintf(text, sizeof text, "R%02X", block.byte);
            return seen + text;
        }
    }
}

struct WalkCase {
    std::string name;
    std::vector<uint8_t> bytes;
    bool pass_over;
    gif::ExtensionSkip skip;
    std::string walked;
    std::vector<uint8_t> strays;
};

constexpr auto by_sizes = gif::ExtensionSkip::by_sub_blocks;
constexpr auto to_zero = gif::ExtensionSkip::to_first_zero;

std::vector<WalkCase> walk_cases() {
    // A comment whose data holds a zero: the sizes step over it, the scan to
    // the first zero stops inside it and meets its other bytes as strays.
    const std::vector<uint8_t> zero_inside = {0x21, 0xFE, 3, 'a', 0, 'b', 0, 0x2C, 1, 7, 0, 0x3B};
    return {
        {"well_formed", {0x21, 0xF9, 4, 1, 2, 3, 4, 0, 0x2C, 2, 9, 9, 0, 0x3B}, true, by_sizes, "EF9IT", {}},
        {"strays_passed_over", {0x00, 0x99, 0x2C, 0, 0x3B}, true, by_sizes, "IT", {0x00, 0x99}},
        {"stray_refused", {0x2C, 0, 0x99, 0x3B}, false, by_sizes, "IR99", {0x99}},
        {"sizes_step_over_a_zero", zero_inside, false, by_sizes, "EFEIT", {}},
        {"first_zero_stops_inside_the_data", zero_inside, true, to_zero, "EFEIT", {'b', 0x00}},
        {"first_zero_refused_stray", zero_inside, false, to_zero, "EFER62", {'b'}},
        {"label_zero_is_the_zero", {0x21, 0x00, 0x2C, 0, 0x3B}, true, to_zero, "E00IT", {}},
        {"end_before_the_label", {0x21}, true, by_sizes, "$", {}},
        {"extension_cut_short", {0x21, 0x01, 200, 1, 2}, true, by_sizes, "E01!$", {}},
        {"extension_cut_short_to_zero", {0x21, 0x01, 200, 1, 2}, true, to_zero, "E01!$", {}},
        {"no_trailer", {0x2C, 1, 5, 0}, true, by_sizes, "I$", {}},
        {"empty", {}, true, by_sizes, "$", {}},
    };
}

class GifWalks : public testing::TestWithParam<WalkCase> {};

TEST_P(GifWalks, FollowTheirPolicy) {
    const WalkCase& c = GetParam();
    NotingPolicy policy(c.pass_over, c.skip);
    EXPECT_EQ(walk(c.bytes, policy), c.walked);
    EXPECT_EQ(policy.strays, c.strays);
}

INSTANTIATE_TEST_SUITE_P(Files, GifWalks, testing::ValuesIn(walk_cases()),
                         [](const testing::TestParamInfo<WalkCase>& param_info) { return param_info.param.name; });

TEST(GifSubBlocks, ASubBlockCutByTheEndGivesWhatIsThere) {
    const std::vector<uint8_t> bytes = {3, 'a', 'b', 'c', 200, 'd', 'e'};
    formats::MemoryReader in(bytes);
    std::array<uint8_t, gif::largest_sub_block> block{};
    ASSERT_EQ(gif::read_sub_block(in, block), 3u);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 3), "abc");
    ASSERT_EQ(gif::read_sub_block(in, block), 2u);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 2), "de");
    EXPECT_EQ(gif::read_sub_block(in, block), 0u);
}

TEST(GifSubBlocks, SkippingStopsJustAfterTheTerminator) {
    const std::vector<uint8_t> bytes = {2, 0, 0, 1, 0xFF, 0, 0x3B};
    formats::MemoryReader in(bytes);
    EXPECT_TRUE(gif::skip_sub_blocks(in));
    EXPECT_EQ(in.get_byte(), 0x3B);
    formats::MemoryReader cut(std::span<const uint8_t>(bytes).first(4));
    EXPECT_FALSE(gif::skip_sub_blocks(cut));
}

// Takes sub-blocks, "|" between them, until it has taken `limit` of them.
class TakeSome final : public gif::SubBlockPolicy {
public:
    explicit TakeSome(int limit) : limit_(limit) {}
    bool sub_block(std::span<const uint8_t> bytes) override {
        taken += std::string(bytes.begin(), bytes.end()) + "|";
        return --limit_ > 0;
    }
    std::string taken;

private:
    int limit_;
};

TEST(GifSubBlocks, ReadingEndsAtTheTerminatorTheEndOrThePolicysWord) {
    using End = gif::SubBlocksEnd;
    struct Case {
        std::vector<uint8_t> bytes;
        int limit;
        std::string taken;
        End end;
        int next;  // the byte after the reading, -1 at the end
    };
    const Case cases[] = {
        {{2, 'a', 'b', 1, 'c', 0, 0x3B}, 9, "ab|c|", End::terminator, 0x3B},
        {{0, 0x3B}, 9, "", End::terminator, 0x3B},
        {{2, 'a', 'b'}, 9, "ab|", End::data_ended, -1},
        {{2, 'a', 'b', 5, 'c'}, 9, "ab|c|", End::data_ended, -1},
        {{2, 'a', 'b', 1, 'c', 0}, 1, "ab|", End::stopped, 1},
        {{}, 9, "", End::data_ended, -1},
    };
    for (const Case& c : cases) {
        formats::MemoryReader in(c.bytes);
        TakeSome policy(c.limit);
        EXPECT_EQ(gif::read_sub_blocks(in, policy), c.end) << c.taken;
        EXPECT_EQ(policy.taken, c.taken);
        EXPECT_EQ(in.get_byte(), c.next) << c.taken;
    }
}

}  // namespace
