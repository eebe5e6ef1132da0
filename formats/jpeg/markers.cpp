/*
 * Steps through JPEG data with small readers and builds comment segments. The readers share just
 * the position of the ByteReader, and a failed read does not put it back. read_segment_length
 * belongs right after next_marker, while the position is at the length field.
 */
#include "formats/jpeg/markers.h"

#include <array>

namespace formats::jpeg {

bool starts_as_jpeg(ByteReader& in) {
    std::array<uint8_t, 2> head{};
    return in.read(head) == head.size() && head[1] == marker_start_of_image;
}

std::optional<uint8_t> next_marker(ByteReader& in) {
    // A negative byte means the end of the data and leaves both loops. The bytes 12 FF FF FE give
    // FE.
    int byte = in.get_byte();
    while (byte >= 0 && byte != marker_prefix) byte = in.get_byte();
    while (byte == marker_prefix) byte = in.get_byte();
    if (byte < 0) return std::nullopt;
    return static_cast<uint8_t>(byte);
}

std::optional<uint16_t> read_word(ByteReader& in) {
    const int high = in.get_byte();
    const int low = in.get_byte();
    if (high < 0 || low < 0) return std::nullopt;
    return static_cast<uint16_t>(high << 8 | low);
}

std::optional<uint16_t> read_segment_length(ByteReader& in) {
    auto length = read_word(in);
    if (!length || *length < 2) return std::nullopt;
    return length;
}

bool read_exact(ByteReader& in, std::vector<uint8_t>& out, size_t count) {
    out.resize(count);
    return in.read(out) == count;
}

bool skip_bytes(ByteReader& in, size_t count) { return in.skip(count) == count; }

std::vector<uint8_t> comment_segments(std::span<const uint8_t> text, const TextCut& cut) {
    std::vector<uint8_t> out;
    // Rounded up: 65533 bytes need one segment, 65534 need two. This sizes the reserve alone; a
    // cut that stops short of the limit may need more.
    const size_t segments = text.empty() ? 1 : (text.size() + segment_text_limit - 1) / segment_text_limit;
    out.reserve(text.size() + 4 * (segments + 1));
    size_t at = 0;
    // The body runs once for an empty text too, giving a segment of length 2.
    do {
        // The cut must take at least one byte while text is left, or the loop would not end, and
        // at most the limit, so that length fits 16 bits.
        const size_t n = cut(text.subspan(at), segment_text_limit);
        const size_t length = n + 2;
        out.insert(out.end(), {marker_prefix, marker_comment, static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length & 0xFF)});
        out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                   text.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < text.size());
    return out;
}

}  // namespace formats::jpeg
