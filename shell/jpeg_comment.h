#pragma once
// The JPEG bytes the shell reads and writes: the COM segments before the first
// start of scan, a new COM segment before the first frame, and the marker walk
// both step along.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/jpeg/markers.h"
#include "shell/gif_comment.h"

namespace pc::dos {
class File;
}

struct Shell;

// Screen form: shows every comment, returns 0. File form: appends them to
// target_name (see CopyTarget); 1 once the walk reached the start of scan.
int copy_jpeg_comment(Shell& shell, const std::string& path, bool to_screen,
                      CopyTarget target = CopyTarget::new_file);
// edit: run the editor first and insert what the user saved; else insert the
// text in comment_store.
void write_jpeg_comment(Shell& shell, const std::string& path, bool edit);

// The marker walk over a JPEG's segments is the format's (formats/jpeg/markers.h):
// the shell never decodes a picture, it steps from marker to marker by the
// segments' length fields. Every read goes through the File layer's buffer.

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

// Where a rebuilt JPEG's bytes go, in order.
using ByteSink = std::function<void(std::span<const uint8_t>)>;
enum class Outcome { built, damaged, read_failed };
// The picture stands after its first two bytes. Writes it whole to sink with
// the text's COM segments directly before the first frame (or start of scan):
// every other segment and the rest of the file as they are. A read failure
// leaves its error number in error.
Outcome insert_comment(pc::dos::File& picture, const ByteSink& sink, std::span<const uint8_t> text, int& error);

}  // namespace jpeg
