// A picture's comment shown on the screen or appended to a text file.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/comment_editor.h"
#include "shell/comment_on_screen.h"
#include "shell/comment_text_file.h"
#include "shell/notices.h"
#include "shell/gif_comment.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

// The window is emptied first, so the failed path on row 1 and the system's reason on row 2 stand
// alone. It waits for no key.
void open_error_on_cleared_screen(const std::string& path, int error) {
    pc::clear_window();
    put_text_at(1, 1, format_text("Error opening %s", {path}), color::yellow, color::blue);
    put_text_at(1, 2, system_error_text(error), color::yellow, color::blue);
}


}  // namespace

// The picture passes four gates before a comment byte is read: it opens, has a signature, is a
// GIF89a and has a comment. The result is 1 only when the comment was shown, or when the text file
// took it and finish succeeded. Every other way out gives 0, even when the user went on to write a
// new comment.
int copy_gif_comment(Shell& shell, const std::string& path, bool to_screen, CopyTarget target) {
    pc::dos::File picture = pc::dos::File::open(path, "rb");
    if (!picture) {
        open_error_on_cleared_screen(path, picture.error());
        return 0;
    }
    std::string signature = read_signature(shell, picture);
    if (signature.empty()) return 0;
    if (signature != "GIF89a") {
        // Closed before the offer, because the editor is given this same path.
        picture.close();
        std::string first = format_message(msg::cannot_hold_comment, {upper_ascii(path_without_drive(path))});
        if (offer_new_comment(shell, CommentOffer::show_not_gif89a, first))
            comment_editor(shell, path, EditorTarget::gif, false);
        return 0;
    }
    if (to_screen) {
        pc::set_window(1, 1, 80, 25);
        // The mask keeps the low three bits, so the background stays in 0 to 7: a value of 12
        // becomes 4.
        pc::set_attribute(color::attribute(color::white, shell.config.panel_background & 7));
        pc::clear_window();
    } else if (target == CopyTarget::new_file && pc::dos::File::open(shell.target_name, "rb")) {
        target_exists_notice(shell.target_name);
        return 0;
    }

    const uint64_t position = find_gif_comment(picture);
    // Zero can stand for "none" because offset 0 belongs to the signature, never to a comment.
    if (position == 0) {
        no_comment_notice(shell);
        return 0;
    }
    // Made only after a comment was found, so a picture without one returns before the target file
    // is involved. The screen form appends nothing to it.
    CommentTextFile sink(shell.target_name, target);
    comment_text::Encoding encoding = comment_text::Encoding::cp437;
    // A character that another writer cut between two sub-blocks is shown whole.
    std::string pending;
    // The encoding is set before the first sub-block is handed over, so the lambda, which holds it
    // by reference, already reads the final value.
    const bool read = read_gif_comment_blocks(
        picture, position,
        [&](std::span<const uint8_t> bytes) {
            if (!to_screen) return sink.append(bytes);
            // On screen a zero byte ends the text of its own sub-block only; the next one goes on.
            // The file form above gets the bytes as they are.
            auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
            pending.append(bytes.begin(), end);
            // When a UTF-8 "é" (C3 A9) is split, C3 stays in pending and is written once the next
            // sub-block brings A9. In code page 437 each byte is a character, so nothing waits.
            const size_t whole =
                encoding == comment_text::Encoding::utf8 ? comment_text::complete_length(pending) : pending.size();
            write_comment_text(std::string_view(pending).substr(0, whole), encoding);
            pending.erase(0, whole);
            return true;
        },
        &encoding);
    if (!read) return 0;
    // Whatever is still pending is a character the comment never completed; it is written rather
    // than dropped.
    if (to_screen) write_comment_text(pending, encoding);
    if (!to_screen && !sink.finish()) return 0;
    return 1;
}

namespace {

// Every sub-block of the comment, as the check of its encoding sees it.
comment_text::Encoding comment_encoding(pc::dos::File& picture, uint64_t position) {
    comment_text::EncodingCheck check;
    if (!picture.seek(static_cast<int64_t>(position), SEEK_SET)) return comment_text::Encoding::cp437;
    std::array<uint8_t, 256> block{};
    for (;;) {
        const int size = picture.get_byte();
        // Zero is the terminator and a negative value the end of the file; both end the check with
        // what it has seen.
        if (size <= 0) break;
        const size_t got = picture.read(std::span(block).first(static_cast<size_t>(size)));
        check.feed(std::string_view(reinterpret_cast<const char*>(block.data()), got));
        if (got < static_cast<size_t>(size)) break;
    }
    return check.result();
}

}  // namespace

// Two passes over the same sub-blocks: the first settles the encoding, the second seeks back and
// hands the bytes to take. False means the seek failed or take refused; a comment that is cut
// short still gives true.
bool read_gif_comment_blocks(pc::dos::File& picture, uint64_t position,
                             const std::function<bool(std::span<const uint8_t>)>& take,
                             comment_text::Encoding* encoding) {
    // A UTF-8 comment cut at its characters has sub-blocks that start with the
    // first byte of one: only in code page 437 does such a byte end the text.
    const comment_text::Encoding own = comment_encoding(picture, position);
    if (encoding) *encoding = own;
    if (!picture.seek(static_cast<int64_t>(position), SEEK_SET)) return false;
    std::array<uint8_t, 256> block{};
    for (;;) {
        int size = picture.get_byte();
        if (size <= 0) break;
        // The count is tested first, since after an empty read block[0] would be a byte of the
        // previous sub-block.
        size_t got = picture.read(std::span(block).first(static_cast<size_t>(size)));
        // A picture that ends inside the sub-block gives what it still holds.
        if (got == 0 || (block[0] >= 0x80 && own != comment_text::Encoding::utf8)) break;
        if (!take(std::span(block).first(got))) return false;
        if (got < static_cast<size_t>(size)) break;
    }
    return true;
}

void comment_pause(Shell& shell) {
    std::string pause = get_message(msg::pause_frame) + get_message(msg::press_any_key) + get_message(msg::pause_frame);
    put_text_at(-1, 25, pause, color::yellow, shell.config.panel_background);
    wait_key();
}
