/*
 * Steps through a JPEG from marker to marker and builds the comment segments to insert. A walk
 * calls next_marker, then read_segment_length, then skip_bytes with that length less 2, which
 * leaves the picture at the next marker. The readers share only the stream's position, so the
 * order matters.
 */
#include "platform/dos/dos_files.h"
#include "shell/jpeg_comment.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "uilib/comment_text.h"

namespace jpeg {

// C4, C8 and CC lie in the frame range but are not frames: Huffman tables, a reserved code and
// arithmetic coding conditions.
bool is_frame_marker(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool starts_as_jpeg(pc::dos::File& picture) {
    std::array<uint8_t, 2> head{};
    return picture.read(head) == head.size() && head[1] == marker_start_of_image;
}

// Bytes before an FF are passed over and repeated FFs count as fill: 12 FF FF C0 gives C0, with
// the picture just after it.
std::optional<uint8_t> next_marker(pc::dos::File& picture) {
    int byte = picture.get_byte();
    while (byte >= 0 && byte != 0xFF) byte = picture.get_byte();
    while (byte == 0xFF) byte = picture.get_byte();
    if (byte < 0) return std::nullopt;
    return static_cast<uint8_t>(byte);
}

// High byte first: 01 2C gives 300.
std::optional<uint16_t> read_word(pc::dos::File& picture) {
    int high = picture.get_byte();
    int low = picture.get_byte();
    if (high < 0 || low < 0) return std::nullopt;
    return static_cast<uint16_t>(high << 8 | low);
}

std::optional<uint16_t> read_segment_length(pc::dos::File& picture) {
    auto length = read_word(picture);
    // The length counts its own two bytes, so a smaller value would make the callers' "length - 2"
    // wrap round.
    if (!length || *length < 2) return std::nullopt;
    return length;
}

bool read_exact(pc::dos::File& picture, std::vector<uint8_t>& out, size_t count) {
    out.resize(count);
    return picture.read(out) == count;
}

// Reading instead of seeking makes a file that ends inside the segment show up as false.
bool skip_bytes(pc::dos::File& picture, size_t count) {
    // Segments are at most 64 KB, so one buffer-sized read per step is enough.
    std::array<uint8_t, 16 * 1024> scratch;
    while (count > 0) {
        size_t step = std::min(count, scratch.size());
        if (picture.read(std::span(scratch.data(), step)) != step) return false;
        count -= step;
    }
    return true;
}

std::vector<uint8_t> comment_segments(std::span<const uint8_t> text) {
    std::vector<uint8_t> out;
    // Empty text still makes one segment. The reserve allows for one more, as cuts at whole
    // characters can leave segments short of the limit.
    size_t segments = text.empty() ? 1 : (text.size() + segment_text_limit - 1) / segment_text_limit;
    out.reserve(text.size() + 4 * (segments + 1));
    // Each segment ends at a whole character, as a reader of one segment sees it.
    const std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
    const auto encoding = comment_text::encoding_of(all);
    size_t at = 0;
    do {
        size_t n = comment_text::cut_length(all.substr(at), segment_text_limit, encoding);
        // 300 bytes of text give 302, stored as 01 2E.
        size_t length = n + 2;
        out.insert(out.end(), {0xFF, marker_comment, static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length & 0xFF)});
        out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                   text.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < text.size());
    return out;
}

}  // namespace jpeg
