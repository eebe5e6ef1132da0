#pragma once
// A JPEG file's markers and segments, walked without decoding the picture:
// from marker to marker by the segments' length fields. A marker is 0xFF and a
// marker byte (fill bytes of 0xFF may come between); every marker but the
// start and end of image is followed by a segment whose big-endian length
// counts itself. Text is kept in comment (COM) segments.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "formats/byte_reader.h"

namespace formats::jpeg {

inline constexpr uint8_t marker_prefix = 0xFF;
inline constexpr uint8_t marker_start_of_image = 0xD8;
inline constexpr uint8_t marker_end_of_image = 0xD9;
inline constexpr uint8_t marker_start_of_scan = 0xDA;
inline constexpr uint8_t marker_comment = 0xFE;

// The most bytes one segment holds: its length field counts itself too.
inline constexpr size_t segment_text_limit = 0xFFFF - 2;

// C0-C3, C5-C7, C9-CB, CD-CF; C4 (Huffman tables), C8 and CC (arithmetic
// coding) are ordinary segments.
constexpr bool is_frame_marker(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Reads the first two bytes: a JPEG has the start-of-image marker as its second
// byte; the first is not examined.
bool starts_as_jpeg(ByteReader& in);

// Passes over any bytes up to a 0xFF and the 0xFF fill after it; the marker
// byte, or nothing at the end of the data.
std::optional<uint8_t> next_marker(ByteReader& in);

// A big-endian 16-bit value, or nothing when the data ends first (both bytes
// are asked for all the same).
std::optional<uint16_t> read_word(ByteReader& in);

// The length field of a segment that has one. A length below 2 cannot count its
// own two bytes: such a segment, or data that ends inside the field, gives
// nothing.
std::optional<uint16_t> read_segment_length(ByteReader& in);

// Reads exactly count bytes into out; false when the data ends first.
bool read_exact(ByteReader& in, std::vector<uint8_t>& out, size_t count);

// Passes over count bytes; false when the data ends first.
bool skip_bytes(ByteReader& in, size_t count);

// The bytes a piece of text may take at most from the front of `text`, given
// the limit (a writer cuts at whole characters of its own encoding).
using TextCut = std::function<size_t(std::span<const uint8_t> text, size_t limit)>;

// The COM segments that hold text: as many segments as the limit needs (one
// for an empty text), each 0xFF 0xFE, the length high byte first, the bytes.
std::vector<uint8_t> comment_segments(std::span<const uint8_t> text, const TextCut& cut);

}  // namespace formats::jpeg
