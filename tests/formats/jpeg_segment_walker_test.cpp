// The JPEG segment walk: by the length fields from marker to marker, fill and
// junk before a marker passed over, a stop read without a length after it, and
// every way the data can end before the stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/jpeg/segment_walker.h"

namespace {

namespace jpeg = formats::jpeg;
using SegmentKind = jpeg::Segment::Kind;

std::string hex(uint8_t byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0xF]};
}

// What the walk met, segment by segment: "E0:4" a segment and its length, a
// comment's text in brackets (taken, or "cut"), then "stop C0@n" with the
// offset the data stands at after the stop, or "damaged".
std::string walk(const std::vector<uint8_t>& bytes, jpeg::StopAt stop) {
    formats::MemoryReader in(bytes);
    jpeg::SegmentWalker walker(in, stop);
    std::string trace;
    for (int steps = 0; steps < 16; ++steps) {
        const jpeg::Segment segment = walker.next();
        switch (segment.kind) {
        case SegmentKind::segment:
            trace += hex(segment.marker) + ":" + std::to_string(segment.length) + " ";
            if (segment.marker == jpeg::marker_comment) {
                std::vector<uint8_t> body;
                trace += walker.take_body(body) ? "[" + std::string(body.begin(), body.end()) + "] " : "[cut] ";
            }
            break;
        case SegmentKind::stop:
            return trace + "stop " + hex(segment.marker) + "@" + std::to_string(in.position());
        case SegmentKind::damaged:
            return trace + "damaged";
        }
    }
    return trace + "...";
}

struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    jpeg::StopAt stop;
    std::string trace;
};

TEST(JpegSegmentWalker, StepsByTheLengthFieldsToTheStop) {
    constexpr auto frame = jpeg::StopAt::first_frame;
    constexpr auto scan = jpeg::StopAt::start_of_scan;
    const Case cases[] = {
        {"segments then a frame", {0xFF, 0xE0, 0x00, 0x04, 'a', 'b', 0xFF, 0xFE, 0x00, 0x05, 'x', 'y', 'z', 0xFF, 0xC0, 0x00},
         frame, "E0:4 FE:5 [xyz] stop C0@15"},
        // Bytes of a segment that look like markers are its bytes all the same.
        {"marker bytes inside a segment", {0xFF, 0xE1, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xC0, 0xFF, 0xC2}, frame,
         "E1:6 stop C2@10"},
        {"fill bytes before markers", {0xFF, 0xFF, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xC0}, frame,
         "E0:2 stop C0@10"},
        {"junk before a marker", {0x12, 0x34, 0xFF, 0xFE, 0x00, 0x03, '!', 0x56, 0xFF, 0xC1}, frame,
         "FE:3 [!] stop C1@10"},
        // A stop has no length field: the data stands just after its marker.
        {"end of image as a standalone stop", {0xFF, 0xD9, 0x00, 0x01}, frame, "stop D9@2"},
        {"start of scan before any frame", {0xFF, 0xDA, 0x00, 0x0C}, frame, "stop DA@2"},
        {"arithmetic and Huffman tables are no frames", {0xFF, 0xC4, 0x00, 0x02, 0xFF, 0xCC, 0x00, 0x02, 0xFF, 0xC9}, frame,
         "C4:2 CC:2 stop C9@10"},
        {"a frame is a segment before the scan", {0xFF, 0xC0, 0x00, 0x03, 0xFF, 0xFF, 0xDA}, scan, "C0:3 stop DA@7"},
        {"a comment cut short", {0xFF, 0xFE, 0x00, 0x08, 'a', 'b'}, frame, "FE:8 [cut] damaged"},
        {"a segment cut short", {0xFF, 0xE0, 0x00, 0x10, 0x01, 0xFF, 0xC0}, frame, "E0:16 damaged"},
        {"a length that cannot count itself", {0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xC0}, frame, "damaged"},
        {"a length field cut short", {0xFF, 0xE0, 0x00}, frame, "damaged"},
        {"the data ends before the frame", {0xFF, 0xE0, 0x00, 0x02}, frame, "E0:2 damaged"},
        {"a prefix with no marker after it", {0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xFF}, scan, "E0:2 damaged"},
        {"no data at all", {}, scan, "damaged"},
    };
    for (const Case& c : cases) EXPECT_EQ(walk(c.bytes, c.stop), c.trace) << c.what;
}

TEST(JpegSegmentWalker, GoesOnPastAStopFromWhereTheCallerLeftTheData) {
    // Two frames: the caller reads two bytes of the first, the search for the
    // next marker passes over the rest.
    const std::vector<uint8_t> bytes = {0xFF, 0xC0, 0x00, 0x05, 0x08, 0xFF, 0xC2, 0x00};
    formats::MemoryReader in(bytes);
    jpeg::SegmentWalker walker(in, jpeg::StopAt::first_frame);
    jpeg::Segment segment = walker.next();
    ASSERT_EQ(segment.kind, SegmentKind::stop);
    EXPECT_EQ(segment.marker, 0xC0);
    EXPECT_EQ(jpeg::read_word(walker.input()), std::optional<uint16_t>(5));
    segment = walker.next();
    ASSERT_EQ(segment.kind, SegmentKind::stop);
    EXPECT_EQ(segment.marker, 0xC2);
    EXPECT_EQ(walker.next().kind, SegmentKind::damaged);
}

}  // namespace
