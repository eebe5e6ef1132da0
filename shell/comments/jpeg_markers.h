#pragma once
// The JPEG markers as the shell reads them: the walk over a JPEG's segments is
// the format's (formats/jpeg/): the shell never decodes a picture, it steps from
// marker to marker by the segments' length fields. Every read goes through the
// File layer's buffer.
#include <cstdint>
#include <span>
#include <vector>

#include "formats/jpeg/markers.h"

namespace pc::dos {
class File;
}

namespace jpeg {

using formats::jpeg::is_frame_marker;
using formats::jpeg::marker_comment;
using formats::jpeg::marker_end_of_image;
using formats::jpeg::marker_start_of_image;
using formats::jpeg::marker_start_of_scan;
using formats::jpeg::segment_text_limit;

// Reads the first two bytes: a JPEG has the start-of-image marker as its second
// byte; the first is not examined.
bool starts_as_jpeg(pc::dos::File& picture);

// The COM segments that hold text, each ending at a whole character of the
// text's encoding, as a reader of one segment sees it.
std::vector<uint8_t> comment_segments(std::span<const uint8_t> text);

}  // namespace jpeg
