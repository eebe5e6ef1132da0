// A new comment extension written at the end of a picture. The picture is
// rebuilt beside itself and moved into place in one step, so a failure at any
// point leaves it as it was.
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "shell/file_copy.h"
#include "shell/file_error_notice.h"
#include "shell/file_rebuild.h"
#include "shell/gif_comment.h"
#include "shell/path_text.h"
#include "uilib/message_format.h"

namespace {

constexpr uint8_t trailer = 0x3B;

// What follows the picture's kept bytes: the extension and a trailer. The old
// trailer gives way to the extension. The extension must follow a 0x00 or 0xFF
// for the shell's scan to find it; in a whole picture the byte before the
// trailer is the last block's 0x00 terminator already, and another 0x00 there
// would be a stray record that GIF readers refuse, so one is added only when the
// byte before the extension is neither. A last byte that is not the trailer may
// be image data of a picture without one: it is kept, so no byte is lost.
std::vector<uint8_t> new_tail(std::optional<uint8_t> last, uint8_t before_last, std::string_view text) {
    std::vector<uint8_t> tail;
    tail.reserve(text.size() + text.size() / 255 + 8);
    uint8_t followed = before_last;
    if (last && *last != trailer) {
        tail.push_back(*last);
        followed = *last;
    }
    if (followed != 0x00 && followed != 0xFF) tail.push_back(0x00);
    tail.push_back(0x21);
    tail.push_back(0xFE);
    for (size_t at = 0; at < text.size(); at += 255) {
        size_t n = std::min<size_t>(255, text.size() - at);
        tail.push_back(static_cast<uint8_t>(n));
        tail.insert(tail.end(), text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(at + n));
    }
    tail.push_back(0x00);
    tail.push_back(trailer);
    return tail;
}

}  // namespace

bool write_gif_comment(Shell&, const std::string& path, std::string_view text) {
    const std::string shown = path_without_drive(path);
    // Opened for writing although only read: a picture the user may not change
    // stays unchanged, as it would if it were written in place.
    pc::dos::File picture = pc::dos::File::open(path, "r+b");
    if (!picture) {
        file_error_notice(format_text("Error opening %s", {shown}), picture.error());
        return false;
    }
    const long length = file_length(picture);
    uint8_t head[6] = {};
    if (length < 0 || !picture.seek(0, SEEK_SET)) {
        file_error_notice(format_text("Error writing %s", {shown}), picture.error() != 0 ? picture.error() : EIO);
        return false;
    }
    // Only a GIF gets the new signature: anything else would lose its own header.
    if (length < 6 || picture.read(head) != 6 || head[0] != 'G' || head[1] != 'I' || head[2] != 'F') {
        file_error_notice(format_text("Error writing %s", {shown}), "Not a GIF file");
        return false;
    }

    FileRebuild rebuild(path);
    int error = 0;
    if (rebuild.is_open()) {
        // The signature's sixth byte stays: a GIF87a becomes a GIF89a.
        const uint8_t signature[6] = {'G', 'I', 'F', '8', '9', head[5]};
        bool ok = rebuild.write(signature);
        uint8_t before_last = head[5];
        std::optional<uint8_t> last;
        if (ok && length > 6) {
            if (length > 7) {
                ok = copy_bytes(picture, rebuild.out(), static_cast<uint64_t>(length) - 8, error);
                int b = ok ? picture.get_byte() : -1;
                ok = b >= 0;
                if (ok) {
                    before_last = static_cast<uint8_t>(b);
                    ok = rebuild.write(std::span(&before_last, 1));
                }
            }
            int b = ok ? picture.get_byte() : -1;
            if (b >= 0) last = static_cast<uint8_t>(b);
            ok = ok && last.has_value();
            if (!ok) rebuild.fail(error != 0 ? error : (picture.error() != 0 ? picture.error() : EIO));
        }
        if (ok) rebuild.write(new_tail(last, before_last, text));
    }
    picture.close();
    if (rebuild.commit()) return true;
    failed_rebuild_notice(rebuild, shown);
    return false;
}
