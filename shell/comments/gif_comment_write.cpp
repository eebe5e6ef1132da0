// A new comment extension written at the end of a picture, in place of the one
// being edited if there is one. The picture is rebuilt through FileRebuild, so
// until the save is whole the picture on disk is the old one.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "formats/gif/gif_blocks.h"
#include "shell/files/file_rebuild.h"
#include "shell/comments/gif_comment_write.h"
#include "shell/panel/notices.h"
#include "shell/comments/gif_comment_edit.h"
#include "uilib/comment_text.h"
#include "uilib/message_format.h"

namespace {

namespace gif = formats::gif;
using gif::trailer_byte;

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
    if (last && *last != trailer_byte) {
        tail.push_back(*last);
        followed = *last;
    }
    if (followed != 0x00 && followed != 0xFF) tail.push_back(0x00);
    tail.push_back(gif::extension_introducer);
    tail.push_back(gif::label_byte(gif::ExtensionLabel::comment));
    // A reader that takes each sub-block for a text of its own sees whole
    // characters only: a UTF-8 sub-block may end short of 255 bytes.
    const auto encoding = comment_text::encoding_of(text);
    for (size_t at = 0, n = 0; at < text.size(); at += n) {
        n = comment_text::cut_length(text.substr(at), gif::largest_sub_block, encoding);
        tail.push_back(static_cast<uint8_t>(n));
        tail.insert(tail.end(), text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(at + n));
    }
    tail.push_back(gif::sub_block_terminator);
    tail.push_back(trailer_byte);
    return tail;
}

// The picture's bytes without the range [cut_start, cut_end): the part of the
// picture a save keeps, addressed as if the range had never been there.
class KeptBytes {
public:
    KeptBytes(pc::dos::File& picture, uint64_t length, uint64_t cut_start, uint64_t cut_end)
        : picture_(picture), cut_start_(cut_start), cut_length_(cut_end - cut_start), length_(length - cut_length_) {}

    uint64_t length() const { return length_; }

    // Copies the kept bytes [from, to) to out.
    bool copy(uint64_t from, uint64_t to, FileRebuild& out, int& error) {
        while (from < to) {
            const uint64_t piece_end = from < cut_start_ ? std::min(to, cut_start_) : to;
            if (!picture_.seek(static_cast<int64_t>(at(from)), SEEK_SET) ||
                !copy_bytes(picture_, out.out(), piece_end - from, error))
                return false;
            from = piece_end;
        }
        return true;
    }

    std::optional<uint8_t> byte(uint64_t kept_offset) {
        if (!picture_.seek(static_cast<int64_t>(at(kept_offset)), SEEK_SET)) return std::nullopt;
        const int b = picture_.get_byte();
        if (b < 0) return std::nullopt;
        return static_cast<uint8_t>(b);
    }

private:
    uint64_t at(uint64_t kept_offset) const {
        return kept_offset < cut_start_ ? kept_offset : kept_offset + cut_length_;
    }

    pc::dos::File& picture_;
    uint64_t cut_start_;
    uint64_t cut_length_;
    uint64_t length_;
};

// The picture without the extension from cut_start to cut_end, with the new
// comment at its end, put in the picture's place in one step.
bool write_comment_without(const std::string& path, std::string_view text, uint64_t cut_start, uint64_t cut_end) {
    const std::string shown = path_without_drive(path);
    // Opened for writing although only read: a picture the user may not change
    // stays unchanged, as it would if it were written in place.
    pc::dos::File picture = pc::dos::File::open(path, "r+b");
    if (!picture) {
        file_error_notice(format_text("Error opening %s", {shown}), picture.error());
        return false;
    }
    const int64_t length = file_length(picture);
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
    const auto whole = static_cast<uint64_t>(length);
    cut_end = std::min(cut_end, whole);
    cut_start = std::min(std::max<uint64_t>(cut_start, 6), cut_end);
    KeptBytes kept(picture, whole, cut_start, cut_end);
    const uint64_t kept_length = kept.length();

    FileRebuild rebuild(path);
    int error = 0;
    if (rebuild.is_open()) {
        // The signature's sixth byte stays: a GIF87a becomes a GIF89a.
        const uint8_t signature[6] = {'G', 'I', 'F', '8', '9', head[5]};
        bool ok = rebuild.write(signature);
        uint8_t before_last = head[5];
        std::optional<uint8_t> last;
        if (ok && kept_length > 6) {
            if (kept_length > 7) {
                ok = kept.copy(6, kept_length - 2, rebuild, error);
                const auto b = ok ? kept.byte(kept_length - 2) : std::nullopt;
                ok = b.has_value();
                if (ok) {
                    before_last = *b;
                    ok = rebuild.write(std::span(&before_last, 1));
                }
            }
            if (ok) last = kept.byte(kept_length - 1);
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

}  // namespace

bool write_gif_comment(Shell&, const std::string& path, std::string_view text) {
    return write_comment_without(path, text, 0, 0);
}

bool replace_gif_comment(Shell&, const std::string& path, const GifCommentExtension& old, std::string_view text) {
    return write_comment_without(path, text, old.start, old.end);
}
