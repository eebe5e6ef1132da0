// The input buffer and the sub-block reader over a file several buffers long,
// from a source that delivers few bytes per read, as a slow device would.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "viewer/gif_decoder.h"

namespace {

// Reads return at most 1, 2, 3 and so on up to 13 bytes and then start again at 1, so refills stop
// at ever-changing places in the sub-blocks.
class TricklingSource final : public lumarex::GifByteSource {
public:
    explicit TricklingSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    size_t read(std::span<uint8_t> out) override {
        // The smallest of three limits wins: the room in out, the bytes left and the step of the
        // cycle. Once pos_ reaches the end the second limit is 0, so the end of the file shows as
        // a read of 0 bytes.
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
    for (int round = 0; round < 3; ++round) {
        for (int count = 1; count <= 255; ++count) {
            file.push_back(static_cast<uint8_t>(count));
            for (int i = 0; i < count; ++i) {
                file.push_back(value);
                data.push_back(value);
                // The cast wraps modulo 256, giving 0, 3, 24, 171, 176 and so on. Neighbouring
                // bytes always differ, because 6 * value + 3 is odd, so a byte dropped or read
                // twice shows in the comparison.
                value = static_cast<uint8_t>(value * 7 + 3);
            }
        }
    }
    file.push_back(0);
    file.push_back(0x3B);
    // The file is 3 + 3 * (255 + 32640) + 2 = 98690 bytes. A larger buffer would need fewer
    // refills, and the test would no longer cover what it is for.
    ASSERT_GT(file.size(), size_t{4 * lumarex::GifInputBuffer::capacity});

    TricklingSource source(file);
    lumarex::GifInputBuffer input(source);
    input.fill_input_buffer();
    EXPECT_EQ(input.read_byte(), 'G');
    EXPECT_EQ(input.read_byte(), 'I');
    EXPECT_EQ(input.read_byte(), 'F');
    lumarex::GifDataBlocks blocks(input);
    blocks.start_data_blocks();
    std::vector<uint8_t> got;
    for (size_t i = 0; i < data.size(); ++i) got.push_back(blocks.next_data_byte());
    EXPECT_EQ(got, data);
    EXPECT_FALSE(blocks.overrun());
    // A 0 alone does not mean the end, as the first data byte is 0 too; only overrun() tells them
    // apart. It turns true on the first request past the data, and by then the terminating zero
    // count has been consumed, since 0x3B comes next.
    EXPECT_EQ(blocks.next_data_byte(), 0);
    EXPECT_TRUE(blocks.overrun());
    EXPECT_EQ(input.read_byte(), 0x3B);
    EXPECT_FALSE(input.ended());
    EXPECT_EQ(input.read_byte(), 0);
    EXPECT_TRUE(input.ended());
}

TEST(GifInputBuffer, ASubBlockCutByTheEndOfTheFileYieldsOnlyItsBytes) {
    const std::vector<uint8_t> file = {200, 1, 2, 3};
    // The count promises 200 bytes but three follow, with no terminating zero count.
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
    // With no terminator to find, skip_rest has to stop at the end of the input.
    blocks.skip_rest();
    EXPECT_EQ(input.read_byte(), 0);
    EXPECT_TRUE(input.ended());
}

}  // namespace
