#pragma once
// The one walk over a JPEG's segments before its picture data: from marker to
// marker by the segments' length fields, up to the marker a caller stops at.
// Every reader of the segments (comments shown, the size, a comment inserted)
// walks with it; what it does with a segment is its own.
#include <cstdint>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/jpeg/markers.h"

namespace formats::jpeg {

// The markers a walk ends at: no length field is read after them.
enum class StopAt : uint8_t {
    start_of_scan,  // the first start of scan; frames are segments like any other
    // The first frame, or the end of image or a start of scan before any frame.
    first_frame,
};

struct Segment {
    enum class Kind : uint8_t {
        segment,  // a marker and its length field read: its bytes come next
        stop,     // a marker the walk stops at, read; what follows it comes next
        damaged,  // the data ended, or a length field could not count itself
    };
    Kind kind = Kind::damaged;
    uint8_t marker = 0;
    uint16_t length = 0;  // of a segment: its length field, which counts itself

    // The bytes after the length field.
    size_t body_bytes() const { return length - 2u; }
};

class SegmentWalker {
public:
    SegmentWalker(ByteReader& in, StopAt stop) : in_(in), stop_(stop) {}

    // The next segment, the bytes of the last one passed over unless taken.
    // After a stop the walk may go on: the next marker is searched for from
    // wherever the caller left the data.
    Segment next();

    // The bytes of the segment next() gave; false when the data ends first.
    bool take_body(std::vector<uint8_t>& out);

    ByteReader& input() { return in_; }

private:
    bool stops_at(uint8_t marker) const;

    ByteReader& in_;
    StopAt stop_;
    size_t body_left_ = 0;
};

}  // namespace formats::jpeg
