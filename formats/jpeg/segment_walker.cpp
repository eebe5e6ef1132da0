#include "formats/jpeg/segment_walker.h"

namespace formats::jpeg {

bool SegmentWalker::stops_at(uint8_t marker) const {
    if (marker == marker_start_of_scan) return true;
    // A start of scan before any frame ends the segments too: walking on
    // through the scan's data would read its bytes as markers.
    return stop_ == StopAt::first_frame && (is_frame_marker(marker) || marker == marker_end_of_image);
}

Segment SegmentWalker::next() {
    const size_t left = body_left_;
    body_left_ = 0;
    if (!skip_bytes(in_, left)) return {};
    const auto marker = next_marker(in_);
    if (!marker) return {};
    if (stops_at(*marker)) return {Segment::Kind::stop, *marker};
    const auto length = read_segment_length(in_);
    if (!length) return {Segment::Kind::damaged, *marker};
    body_left_ = *length - 2u;
    return {Segment::Kind::segment, *marker, *length};
}

bool SegmentWalker::take_body(std::vector<uint8_t>& out) {
    const size_t count = body_left_;
    body_left_ = 0;
    return read_exact(in_, out, count);
}

}  // namespace formats::jpeg
