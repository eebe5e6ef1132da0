// The JPEG marker walk: fill bytes, segment lengths that cannot count
// themselves, frame markers, comment segments cut at the caller's characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/jpeg/markers.h"

namespace {

namespace jpeg = formats::jpeg;

TEST(JpegMarkers, FrameMarkersAreTheStartsOfFrame) {
    std::vector<int> frames;
    // 0xC4, 0xC8 and 0xCC lie in this range but are missing from the expected list: the JPEG
    // standard gives them to Huffman tables, a reserved extension and arithmetic conditioning, so
    // none of them starts a frame.
    for (int m = 0xC0; m <= 0xCF; ++m)
        if (jpeg::is_frame_marker(static_cast<uint8_t>(m))) frames.push_back(m);
    EXPECT_EQ(frames, (std::vector<int>{0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}));
    EXPECT_FALSE(jpeg::is_frame_marker(0xBF));
    EXPECT_FALSE(jpeg::is_frame_marker(0xD0));
}

TEST(JpegMarkers, AMarkerIsFoundPastJunkAndFill) {
    // Two junk bytes, two fill 0xFF, the prefix 0xFF with marker 0xFE, the length 0x0005, then a
    // lone 0xFF. The calls share one reader, so each goes on where the last stopped.
    const std::vector<uint8_t> bytes = {0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x05, 0xFF};
    formats::MemoryReader in(bytes);
    EXPECT_EQ(jpeg::next_marker(in), std::optional<uint8_t>(0xFE));
    EXPECT_EQ(jpeg::read_segment_length(in), std::optional<uint16_t>(5));
    // A marker prefix with nothing after it is no marker.
    EXPECT_EQ(jpeg::next_marker(in), std::nullopt);
}

TEST(JpegMarkers, LengthsBelowTwoAndCutFieldsGiveNothing) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::optional<uint16_t> length;
    };
    // The length counts its own two bytes, so 2 is the smallest valid one and stands for an empty
    // body. 0x01 0x00 giving 256 pins the high byte first.
    for (const Case& c : {Case{{0x00, 0x02}, 2}, Case{{0x01, 0x00}, 256}, Case{{0x00, 0x01}, std::nullopt},
                          Case{{0x00, 0x00}, std::nullopt}, Case{{0x00}, std::nullopt}, Case{{}, std::nullopt}}) {
        formats::MemoryReader in(c.bytes);
        EXPECT_EQ(jpeg::read_segment_length(in), c.length) << c.bytes.size();
    }
}

TEST(JpegMarkers, StartOfImageIsTheSecondByte) {
    // The first byte of good is 0x00, yet it passes: only the second byte is compared, with 0xD8.
    const std::vector<uint8_t> good = {0x00, 0xD8}, short_file = {0xFF}, other = {0xFF, 0xD9};
    formats::MemoryReader a(good), b(short_file), c(other);
    EXPECT_TRUE(jpeg::starts_as_jpeg(a));
    EXPECT_FALSE(jpeg::starts_as_jpeg(b));
    EXPECT_FALSE(jpeg::starts_as_jpeg(c));
}

TEST(JpegCommentSegments, TextIsCutWhereTheCallerSays) {
    // A cut that never takes more than three bytes at a time, below the limit.
    const auto three = [](std::span<const uint8_t> rest, size_t limit) {
        // The limit handed to the cut stays the same on each call, however little text is left.
        EXPECT_EQ(limit, jpeg::segment_text_limit);
        return std::min<size_t>(rest.size(), 3);
    };
    const std::string text = "abcdefg";
    // Seven characters go as 3, 3 and 1, so the length fields read 5, 5 and 3.
    const std::vector<uint8_t> segments =
        jpeg::comment_segments(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), three);
    EXPECT_EQ(segments, (std::vector<uint8_t>{0xFF, 0xFE, 0, 5, 'a', 'b', 'c', 0xFF, 0xFE, 0, 5, 'd', 'e', 'f',
                                              0xFF, 0xFE, 0, 3, 'g'}));
    // Empty text still makes one segment, with a length of 2 and no body.
    EXPECT_EQ(jpeg::comment_segments({}, three), (std::vector<uint8_t>{0xFF, 0xFE, 0, 2}));
}

TEST(JpegCommentSegments, ALongTextFillsSegmentsToTheLimit) {
    const std::vector<uint8_t> text(jpeg::segment_text_limit + 10, 'x');
    const auto whole = [](std::span<const uint8_t> rest, size_t limit) { return std::min(rest.size(), limit); };
    const std::vector<uint8_t> segments = jpeg::comment_segments(text, whole);
    // Two segments, each with four bytes of marker and length, add 8. The assertion ends the test
    // before the indexing below if the size is wrong.
    ASSERT_EQ(segments.size(), text.size() + 8);
    EXPECT_EQ(segments[2], 0xFF);
    EXPECT_EQ(segments[3], 0xFF);
    // The second segment starts after the first one's header and full text; its 10 leftover
    // characters and the length field make 12.
    const size_t second = 4 + jpeg::segment_text_limit;
    EXPECT_EQ(std::vector<uint8_t>(segments.begin() + second, segments.begin() + second + 4),
              (std::vector<uint8_t>{0xFF, 0xFE, 0, 12}));
}

}  // namespace
