/*
 * Adapts the format library's JPEG helpers to the shell: a DOS file is read through a
 * PictureReader, and text is cut into COM segments with its encoding in mind.
 */
#include "platform/dos/dos_files.h"
#include <algorithm>
#include <array>
#include <string_view>

#include "shell/comments/jpeg_markers.h"
#include "shell/files/picture_reader.h"
#include "uilib/comment_text.h"

namespace jpeg {

bool starts_as_jpeg(pc::dos::File& picture) {
    PictureReader reader(picture);
    return formats::jpeg::starts_as_jpeg(reader);
}

std::vector<uint8_t> comment_segments(std::span<const uint8_t> text) {
    const auto as_text = [](std::span<const uint8_t> bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    // Settled once on the whole text, as a later rest judged alone could pass for another encoding
    // and be cut differently.
    const auto encoding = comment_text::encoding_of(as_text(text));
    return formats::jpeg::comment_segments(text, [&](std::span<const uint8_t> rest, size_t limit) {
        return comment_text::cut_length(as_text(rest), limit, encoding);
    });
}

}  // namespace jpeg
