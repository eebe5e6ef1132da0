// S, the size of a picture: a GIF's first image, found by the shell's scan for
// the image descriptor, and a JPEG's first frame.
#include "shell/commands/picture_size.h"

#include <cstdio>
#include <string>

#include "formats/gif/block_walker.h"
#include "formats/gif/gif_blocks.h"
#include "formats/jpeg/markers.h"
#include "formats/jpeg/segment_walker.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_files.h"
#include "shell/commands/commands.h"
#include "shell/comments/jpeg_markers.h"
#include "shell/panel/notices.h"
#include "shell/files/picture_reader.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

namespace gif = formats::gif;

// The size has always been read by a scan for the image descriptor: bytes
// between blocks are passed over, and extensions up to their first zero byte,
// not by their sub-block sizes.
class ScanForImage final : public gif::WalkPolicy {
public:
    ScanForImage() { extension_skip = gif::ExtensionSkip::to_first_zero; }
    bool stray_byte(uint8_t) override { return true; }
};

// False when the file ends first.
bool reach_image_descriptor(pc::dos::File& picture) {
    PictureReader reader(picture);
    ScanForImage policy;
    gif::BlockWalker walker(reader, policy);
    for (;;) {
        const gif::Block block = walker.next_block();
        switch (block.kind) {
        case gif::Block::Kind::image:
            return true;
        case gif::Block::Kind::extension:
            if (!walker.skip_extension()) return false;
            break;
        case gif::Block::Kind::trailer:
            break;  // a byte like any other to the scan
        case gif::Block::Kind::end:
        case gif::Block::Kind::refused:
            return false;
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
    const long skip = 2 + static_cast<long>(gif::colour_table_bytes(header[10]));
    uint8_t descriptor[8];
    // A picture that ends before its first image cannot say its size either.
    if (!picture.seek(skip, SEEK_CUR) || !reach_image_descriptor(picture) ||
        picture.read(descriptor) != sizeof descriptor) {
        unreadable_picture_notice(shell);
        return false;
    }
    picture.close();
    PictureSize size{gif::little_endian_word(descriptor + 4), gif::little_endian_word(descriptor + 6)};
    if (result) {
        *result = size;
        return true;
    }
    picture_size_notice(shell, size);
    return true;
}

// The size of a JPEG: height and width from its first start-of-frame segment.

namespace {

// Precision, height and width follow the frame's length field.
std::optional<PictureSize> read_frame_size(formats::ByteReader& reader) {
    auto length = formats::jpeg::read_word(reader);
    int precision = reader.get_byte();
    auto height = formats::jpeg::read_word(reader);
    auto width = formats::jpeg::read_word(reader);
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
    PictureReader reader(picture);
    formats::jpeg::SegmentWalker walker(reader, formats::jpeg::StopAt::first_frame);
    bool found = false;
    for (;;) {
        const formats::jpeg::Segment segment = walker.next();
        if (segment.kind == formats::jpeg::Segment::Kind::segment) continue;
        if (segment.kind != formats::jpeg::Segment::Kind::stop || !jpeg::is_frame_marker(segment.marker)) break;
        auto size = read_frame_size(reader);
        if (!size) break;
        found = true;
        if (result)
            *result = *size;
        else
            picture_size_notice(shell, *size);
        // The rest of the frame segment is passed over by the marker search.
    }
    picture.close();
    // A file that ends, or whose segments cannot be walked, before any frame
    // leaves the user a reason rather than nothing.
    if (!found) unreadable_picture_notice(shell);
    return found;
}

void picture_size_notice(const Shell& shell, PictureSize size) {
    const auto& c = shell.config;
    draw_box(32, 10, 46, 13, color::raised, c.popup_background, 2);
    put_text_at(-1, 11, "Dimensions:", c.popup_color, c.popup_background);
    put_text_at(-1, 12, format_text("%u x %u", {static_cast<long>(size.width), static_cast<long>(size.height)}),
                c.popup_color, c.popup_background);
    wait_key();
}

void size_command(Shell& shell) {
    save_screen(shell);
    std::string name = cursor_name(shell);
    if (refused_on_directory(shell, name)) return;
    if (extension_of(name) == ".GIF")
        gif_dimensions(shell, file_path(shell, name), nullptr);
    else
        jpeg_dimensions(shell, file_path(shell, name), nullptr);
    restore_screen(shell);
}
