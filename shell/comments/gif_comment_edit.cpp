// The E command on a GIF: the comment is read into the comment store and handed
// to the editor. The picture stays as it is on disk until the editor's save puts
// the new comment in the old one's place, in one step.
#include <algorithm>
#include <cstdio>
#include <span>

#include "formats/gif/block_walker.h"
#include "pictra/message_ids.h"
#include "shell/comments/comment_editor.h"
#include "shell/comments/comment_store.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/gif_comment_scan.h"
#include "shell/panel/notices.h"
#include "shell/files/picture_reader.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

void cannot_open_notice(const std::string& path) {
    std::string text = format_message(msg::cannot_open, {path});
    if (text.size() > widest_box_line) text.resize(widest_box_line);
    // The box keeps the extra column on its right that it always had.
    const int h = static_cast<int>(text.size()) / 2;
    const auto box = box_sides_for({text.size()});
    draw_box(std::min(box.left, 38 - h), 10, std::max(box.right, 42 + h), 12, color::yellow, color::black, 1);
    put_text_at(-1, 11, text, color::yellow, color::black);
    wait_key();
}

}  // namespace

void edit_gif_comment(Shell& shell, const std::string& path) {
    const auto& c = shell.config;
    pc::dos::File picture = pc::dos::File::open(path, "rb");
    if (!picture) {
        cannot_open_notice(path);
        return;
    }
    std::string signature = read_signature(shell, picture);
    if (signature.empty()) return;
    if (signature != "GIF89a") {
        std::string first = format_message(msg::cannot_hold_comment, {path});
        bool yes = offer_new_comment(shell, CommentOffer::edit_not_gif89a, first);
        picture.close();
        if (yes) comment_editor(shell, path, EditorTarget::gif, false);
        return;
    }

    int h = message_length(msg::taking_out_comment) / 2;
    draw_box(37 - h, 10, 41 + h, 12, color::raised, c.popup_background, 2);
    put_message_at(-1, 11, msg::taking_out_comment, c.popup_color, c.popup_background);

    const uint64_t position = find_gif_comment(picture);
    if (position == 0) {
        if (offer_new_comment(shell, CommentOffer::edit_no_comment, get_message(msg::no_comment)))
            comment_editor(shell, path, EditorTarget::gif, false);
        return;
    }
    const GifCommentExtension comment = read_gif_comment_extension(picture, position);
    picture.close();
    if (!fill_comment_store(shell, comment.text) && comment.text.size() <= comment_store_capacity) {
        // The swap file could not take the text: the editor would start from
        // something else than the picture's comment.
        comment_store_failure_notice(shell);
        return;
    }
    comment_editor(shell, path, EditorTarget::gif, true, &comment);
}

namespace {

// Every sub-block's data goes into the text, whatever its first byte; the
// extension ends where its sub-blocks stop being read.
class ExtensionText final : public formats::gif::SubBlockPolicy {
public:
    explicit ExtensionText(GifCommentExtension& taken) : taken_(taken) {}

    bool sub_block(std::span<const uint8_t> bytes) override {
        taken_.text.insert(taken_.text.end(), bytes.begin(), bytes.end());
        taken_.end += 1 + bytes.size();  // its size byte too
        return true;
    }

private:
    GifCommentExtension& taken_;
};

}  // namespace

GifCommentExtension read_gif_comment_extension(pc::dos::File& picture, uint64_t position) {
    GifCommentExtension taken;
    taken.start = position - 2;
    taken.end = position;
    if (!picture.seek(static_cast<int64_t>(position), SEEK_SET)) return taken;
    PictureReader reader(picture);
    ExtensionText text(taken);
    if (formats::gif::read_sub_blocks(reader, text) == formats::gif::SubBlocksEnd::terminator) ++taken.end;
    return taken;
}

std::optional<GifCommentExtension> current_gif_comment_extension(const std::string& path) {
    pc::dos::File picture = pc::dos::File::open(path, "rb");
    uint8_t signature[6] = {};
    if (!picture || picture.read(signature) != 6 || std::string(signature, signature + 6) != "GIF89a")
        return std::nullopt;
    const uint64_t position = find_gif_comment(picture);
    if (position == 0) return std::nullopt;
    return read_gif_comment_extension(picture, position);
}
