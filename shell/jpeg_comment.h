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

// The marker walk over a JPEG's segments: the shell never decodes a picture, it
// steps from marker to marker by the segments' length fields. Every read goes
// through the File layer's buffer.

namespace jpeg {

constexpr uint8_t marker_start_of_image = 0xD8;
constexpr uint8_t marker_end_of_image = 0xD9;
constexpr uint8_t marker_start_of_scan = 0xDA;
constexpr uint8_t marker_comment = 0xFE;

// The most text one COM segment holds: its length field counts itself too.
constexpr size_t segment_text_limit = 0xFFFF - 2;

// C0-C3, C5-C7, C9-CB, CD-CF; C4 (Huffman tables), C8 and CC (arithmetic
// coding) are ordinary segments.
bool is_frame_marker(uint8_t marker);

// Reads the first two bytes: a JPEG has the start-of-image marker as its second
// byte; the first is not examined.
bool starts_as_jpeg(pc::dos::File& picture);

// Passes over any bytes up to a 0xFF and the 0xFF fill after it; the marker
// byte, or nothing at the end of the file.
std::optional<uint8_t> next_marker(pc::dos::File& picture);

// A big-endian 16-bit value, or nothing when the file ends first.
std::optional<uint16_t> read_word(pc::dos::File& picture);

// The length field of a segment that has one. A length below 2 cannot count its
// own two bytes: such a segment, or a file that ends inside the field, gives
// nothing.
std::optional<uint16_t> read_segment_length(pc::dos::File& picture);

// Reads exactly count bytes; false when the file ends first.
bool read_exact(pc::dos::File& picture, std::vector<uint8_t>& out, size_t count);

// Passes over count bytes; false when the file ends first.
bool skip_bytes(pc::dos::File& picture, size_t count);

// The COM segments that hold text: as many segments as the limit needs (one for
// an empty text), each 0xFF 0xFE, the length high byte first, the bytes.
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
