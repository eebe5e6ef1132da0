// A picture's comment shown on the screen or appended to a text file.
#include <algorithm>
#include <span>
#include <string_view>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "formats/gif/block_walker.h"
#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/panel/host_names.h"
#include "shell/comments/comment_editor.h"
#include "shell/comments/comment_on_screen.h"
#include "shell/comments/comment_text_file.h"
#include "shell/comments/gif_comment_scan.h"
#include "shell/comments/gif_comment_show.h"
#include "shell/panel/notices.h"
#include "shell/files/picture_reader.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

// Wipes the window before writing, so the path on row 1 and the system's reason on row 2 stand
// alone. Nothing here brings the old contents back.
void open_error_on_cleared_screen(const std::string& path, int error) {
    pc::clear_window();
    put_text_at(1, 1, format_text("Error opening %s", {path}), color::yellow, color::blue);
    put_text_at(1, 2, system_error_text(error), color::yellow, color::blue);
}


}  // namespace

int copy_gif_comment(Shell& shell, const std::string& path, bool to_screen, CopyTarget target) {
    pc::dos::File picture = pc::dos::File::open(path, "rb");
    if (!picture) {
        open_error_on_cleared_screen(path, picture.error());
        return 0;
    }
    std::string signature = read_signature(shell, picture);
    // read_signature has already told the user by the time it returns an empty string, so no
    // second notice is given.
    if (signature.empty()) return 0;
    // The whole six bytes must match: a GIF87a, or a file so short that fewer bytes came back,
    // takes this branch too. The picture is closed before the editor is offered on the same path.
    if (signature != "GIF89a") {
        picture.close();
        std::string first = format_message(msg::cannot_hold_comment, {long_names_shown() ? path_without_drive(shown_path(path)) : upper_ascii(path_without_drive(path))});
        if (offer_new_comment(shell, CommentOffer::show_not_gif89a, first))
            comment_editor(shell, path, EditorTarget::gif, false);
        return 0;
    }
    if (to_screen) {
        pc::set_whole_screen_window();
        pc::set_attribute(color::attribute(color::white, shell.config.panel_background & 7));
        pc::clear_window();
    } else if (target == CopyTarget::new_file && pc::dos::File::open(shell.target_name, "rb")) {
        target_exists_notice(shell.target_name);
        return 0;
    }

    // The search starts where the stream stands, just after the six signature bytes, so nothing
    // may move the stream between read_signature and here. A real position is therefore above 0,
    // which leaves 0 free to mean none.
    const uint64_t position = find_gif_comment(picture);
    if (position == 0) {
        no_comment_notice(shell);
        return 0;
    }
    CommentTextFile sink(shell.target_name, target);
    comment_text::Encoding encoding = comment_text::Encoding::cp437;
    // A character that another writer cut between two sub-blocks is shown whole.
    std::string pending;
    const bool read = read_gif_comment_blocks(
        picture, position,
        [&](std::span<const uint8_t> bytes) {
            if (!to_screen) return sink.append(bytes);
            // A zero byte hides the rest of its own sub-block only; the next one is shown again.
            // The text file gets the bytes uncut.
            auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
            pending.append(bytes.begin(), end);
            // encoding is captured by reference and is set before the first call. In UTF-8, if a
            // sub-block ends in C3 and the next starts with A9, C3 waits in pending and both are
            // written together.
            const size_t whole =
                encoding == comment_text::Encoding::utf8 ? comment_text::complete_length(pending) : pending.size();
            write_comment_text(std::string_view(pending).substr(0, whole), encoding);
            pending.erase(0, whole);
            return true;
        },
        &encoding);
    if (!read) return 0;
    // Whatever is still pending is a character the comment never completed; it is written as it
    // stands rather than dropped.
    if (to_screen) write_comment_text(pending, encoding);
    if (!to_screen && !sink.finish()) return 0;
    return 1;
}

namespace {

namespace gif = formats::gif;

std::string_view as_text(std::span<const uint8_t> bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Every sub-block of the comment, as the check of its encoding sees it.
class EncodingOfBlocks final : public gif::SubBlockPolicy {
public:
    // Never stops early, so the encoding also rests on sub-blocks that TextBlocks may later
    // refuse.
    bool sub_block(std::span<const uint8_t> bytes) override {
        check_.feed(as_text(bytes));
        return true;
    }
    comment_text::Encoding result() const { return check_.result(); }

private:
    comment_text::EncodingCheck check_;
};

// The sub-blocks that hold the comment's text. A UTF-8 comment cut at its
// characters has sub-blocks that start with the first byte of one: only in code
// page 437 does such a byte end the text.
class TextBlocks final : public gif::SubBlockPolicy {
public:
    // take is kept by reference, so the callable must outlive this object.
    TextBlocks(comment_text::Encoding encoding, const std::function<bool(std::span<const uint8_t>)>& take)
        : encoding_(encoding), take_(take) {}

    bool sub_block(std::span<const uint8_t> bytes) override {
        // A picture that ends inside the sub-block gives what it still holds.
        if (bytes.empty() || (bytes[0] >= 0x80 && encoding_ != comment_text::Encoding::utf8)) return false;
        refused_ = !take_(bytes);
        return !refused_;
    }
    bool refused() const { return refused_; }

private:
    comment_text::Encoding encoding_;
    const std::function<bool(std::span<const uint8_t>)>& take_;
    bool refused_ = false;
};

}  // namespace

bool read_gif_comment_blocks(pc::dos::File& picture, uint64_t position,
                             const std::function<bool(std::span<const uint8_t>)>& take,
                             comment_text::Encoding* encoding) {
    PictureReader reader(picture);
    EncodingOfBlocks check;
    // The first of two passes over the same sub-blocks. If this seek fails the check is simply
    // left unfed; only the second seek decides failure.
    if (picture.seek(static_cast<int64_t>(position), SEEK_SET)) gif::read_sub_blocks(reader, check);
    const comment_text::Encoding own = check.result();
    if (encoding) *encoding = own;
    if (!picture.seek(static_cast<int64_t>(position), SEEK_SET)) return false;
    TextBlocks text(own, take);
    gif::read_sub_blocks(reader, text);
    // A picture that ends before the terminator still gives true, as only take can set the
    // refusal.
    return !text.refused();
}

void comment_pause(Shell& shell) {
    std::string pause = get_message(msg::pause_frame) + get_message(msg::press_any_key) + get_message(msg::pause_frame);
    // Drawn over whatever the bottom row holds, and not erased after the key.
    put_text_at(-1, last_screen_row(), pause, color::yellow, shell.config.panel_background);
    wait_key();
}
