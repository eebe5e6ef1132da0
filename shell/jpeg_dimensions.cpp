// The size of a JPEG: height and width from its first start-of-frame segment.
#include <string>

#include "platform/dos/dos.h"
#include "shell/jpeg_comment.h"
#include "shell/jpeg_markers.h"
#include "shell/file_error_notice.h"
#include "shell/jpeg_notices.h"
#include "shell/path_text.h"
#include "shell/picture_notices.h"
#include "shell/shell.h"
#include "uilib/textui.h"

namespace {

// Precision, height and width follow the frame's length field.
std::optional<PictureSize> read_frame_size(pc::dos::File& picture) {
    auto length = jpeg::read_word(picture);
    int precision = picture.get_byte();
    auto height = jpeg::read_word(picture);
    auto width = jpeg::read_word(picture);
    if (!length || precision < 0 || !height || !width) return std::nullopt;
    return PictureSize{*width, *height};
}

}  // namespace

bool jpeg_dimensions(Shell& shell, const std::string& path, PictureSize* result) {
    auto picture = pc::dos::File::open(path, "rb");
    if (!picture) {
        file_error_notice(format_text("Error opening %s", {path_without_drive(path)}), pc::dos::last_error());
        return false;
    }
    if (!jpeg::starts_as_jpeg(picture)) {
        picture.close();
        not_a_jpeg_notice(shell, path);
        return false;
    }
    bool found = false;
    for (;;) {
        auto marker = jpeg::next_marker(picture);
        if (!marker) break;
        if (jpeg::is_frame_marker(*marker)) {
            auto size = read_frame_size(picture);
            if (!size) break;
            found = true;
            if (result)
                *result = *size;
            else
                picture_size_notice(shell, *size);
            // The rest of the frame segment is passed over by the marker search.
            continue;
        }
        if (*marker == jpeg::marker_start_of_scan || *marker == jpeg::marker_end_of_image) break;
        auto length = jpeg::read_segment_length(picture);
        if (!length || !jpeg::skip_bytes(picture, *length - 2u)) break;
    }
    picture.close();
    // A file that ends, or whose segments cannot be walked, before any frame
    // leaves the user a reason rather than nothing.
    if (!found) unreadable_picture_notice(shell);
    return found;
}
