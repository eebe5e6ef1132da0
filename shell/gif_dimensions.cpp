// The size of a GIF's first image, found by the shell's byte scan for the image
// descriptor.
#include <cstdio>

#include "shell/file_error_notice.h"
#include "shell/gif_comment.h"
#include "shell/path_text.h"
#include "shell/picture_notices.h"
#include "shell/shell.h"
#include "uilib/textui.h"

namespace {

constexpr int extension_introducer = 0x21;
constexpr int image_separator = 0x2C;

uint16_t word_at(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// Skips extensions up to their first zero byte, not by their sub-block sizes.
// False when the file ends first.
bool reach_image_descriptor(pc::dos::File& picture) {
    for (;;) {
        int b = picture.get_byte();
        if (b < 0) return false;
        if (b == image_separator) return true;
        if (b == extension_introducer) {
            do b = picture.get_byte();
            while (b > 0);
            if (b < 0) return false;
        }
    }
}

}  // namespace

bool gif_dimensions(Shell& shell, const std::string& path, PictureSize* result) {
    pc::dos::File picture = pc::dos::File::open(path, "rb");
    if (!picture) {
        file_error_notice(format_text("Error opening %s", {path_without_drive(path)}), picture.error());
        return false;
    }
    uint8_t header[11];
    if (picture.read(header) != sizeof header) {
        unreadable_picture_notice(shell);
        return false;
    }
    long skip = 2;
    if (header[10] & 0x80) skip += 3L << ((header[10] & 7) + 1);
    uint8_t descriptor[8];
    // A picture that ends before its first image cannot say its size either.
    if (!picture.seek(skip, SEEK_CUR) || !reach_image_descriptor(picture) ||
        picture.read(descriptor) != sizeof descriptor) {
        unreadable_picture_notice(shell);
        return false;
    }
    picture.close();
    PictureSize size{word_at(descriptor + 4), word_at(descriptor + 6)};
    if (result) {
        *result = size;
        return true;
    }
    picture_size_notice(shell, size);
    return true;
}
