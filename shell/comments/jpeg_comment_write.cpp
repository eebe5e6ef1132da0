// Adding a comment to a JPEG: a new COM segment directly before the first frame
// marker, every other segment and the whole rest of the file kept as they are.
//
// The new picture is built in a temporary file beside the picture and then moved
// over it in one step, so that whatever happens on the way (a full disk, a failed
// write, the program killed) the picture is either the old one whole or the new
// one whole.
#include <algorithm>
#include <functional>
#include <cerrno>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/jpeg/segment_walker.h"
#include "pictra/message_ids.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_files.h"
#include "shell/comments/comment_editor.h"
#include "shell/comments/comment_store.h"
#include "shell/files/file_rebuild.h"
#include "shell/comments/jpeg_comment_write.h"
#include "shell/comments/jpeg_markers.h"
#include "shell/panel/notices.h"
#include "shell/files/picture_reader.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

constexpr size_t block_bytes = 1 << 20;

// Gathers the many small pieces of the segments before the frame, so that the
// work file is written in large blocks.
class BlockWriter {
public:
    explicit BlockWriter(const jpeg::ByteSink& out) : out_(out) { buffer_.reserve(block_bytes); }

    void put(std::span<const uint8_t> bytes) {
        if (buffer_.size() + bytes.size() > block_bytes) flush();
        if (bytes.size() >= block_bytes)
            out_(bytes);
        else
            buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    }
    void put(std::initializer_list<uint8_t> bytes) { put(std::span(bytes.begin(), bytes.size())); }

    void flush() {
        if (!buffer_.empty()) out_(buffer_);
        buffer_.clear();
    }

private:
    const jpeg::ByteSink& out_;
    std::vector<uint8_t> buffer_;
};

using jpeg::Outcome;

}  // namespace

namespace jpeg {

Outcome insert_comment(pc::dos::File& picture, const ByteSink& sink, std::span<const uint8_t> text, int& error) {
    BlockWriter out(sink);
    out.put({formats::jpeg::marker_prefix, jpeg::marker_start_of_image});
    std::vector<uint8_t> body;
    PictureReader reader(picture);
    formats::jpeg::SegmentWalker walker(reader, formats::jpeg::StopAt::first_frame);
    formats::jpeg::Segment segment;
    while ((segment = walker.next()).kind == formats::jpeg::Segment::Kind::segment) {
        if (!walker.take_body(body)) return Outcome::damaged;
        out.put({formats::jpeg::marker_prefix, segment.marker, static_cast<uint8_t>(segment.length >> 8),
                 static_cast<uint8_t>(segment.length & 0xFF)});
        out.put(body);
    }
    if (segment.kind == formats::jpeg::Segment::Kind::damaged) return Outcome::damaged;
    out.put(jpeg::comment_segments(text));
    out.put({formats::jpeg::marker_prefix, segment.marker});
    std::vector<uint8_t> block(block_bytes);
    while (size_t n = picture.read(block)) out.put(std::span(block.data(), n));
    out.flush();
    if (picture.error() != 0) {
        error = picture.error();
        return Outcome::read_failed;
    }
    return Outcome::built;
}

}  // namespace jpeg

namespace {

// An open failure of the picture or of the work file: one line, yellow on black.
void one_line_notice(std::string_view text) {
    text = text.substr(0, std::min(text.size(), widest_box_line));
    const auto box = box_sides_for({text.size()});
    draw_box(box.left, 11, box.right, 13, color::yellow, color::black, 1);
    put_text_at(-1, 12, text, color::yellow, color::black);
    wait_key();
}

// Puts the text of the comment store into the picture. True when it could not
// be written for a reason the user may mend (a full disk, a read-only picture),
// so that the text is worth keeping for another try.
bool insert_stored_comment(Shell& shell, const std::string& path) {
    hide_cursor(1);
    const auto& c = shell.config;
    int h = message_length(msg::writing_jpeg_comment) / 2;
    draw_box(37 - h, 11, 41 + h, 13, color::raised, c.popup_background, 2);
    put_message_at(-1, 12, msg::writing_jpeg_comment, c.popup_color, c.popup_background);
    std::string stored = comment_store_text(shell);
    std::span text(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
    const std::string write_error = format_text("Error writing %s", {path_without_drive(path)});

    auto picture = pc::dos::File::open(path, "rb");
    if (!picture) {
        one_line_notice(format_text("Error opening %s", {path_without_drive(path)}));
        return false;
    }
    // A picture its owner made read-only stays as it is, although its directory
    // would let a new file take its place.
    if (!pc::dos::File::open(path, "r+b")) {
        int error = pc::dos::last_error();
        picture.close();
        file_error_notice(write_error, error);
        return true;
    }
    FileRebuild rebuild(path);
    if (!rebuild.is_open()) {
        picture.close();
        one_line_notice(format_message(msg::cannot_open, {path_without_drive(path)}));
        return true;
    }
    if (!jpeg::starts_as_jpeg(picture)) {
        picture.close();
        not_a_jpeg_notice(shell, path);
        return false;
    }
    const jpeg::ByteSink sink = [&rebuild](std::span<const uint8_t> bytes) { rebuild.write(bytes); };
    int error = 0;
    Outcome outcome = jpeg::insert_comment(picture, sink, text, error);
    picture.close();
    // Unless committed, the work file goes when rebuild does.
    if (outcome == Outcome::damaged) {
        unreadable_picture_notice(shell);
        return false;
    }
    if (outcome == Outcome::read_failed) {
        rebuild.fail(error);
        file_error_notice(format_text("Error reading %s", {path_without_drive(path)}), error);
        return true;
    }
    if (rebuild.commit()) return false;
    failed_rebuild_notice(rebuild, path_without_drive(path));
    return true;
}

}  // namespace

// A save that cannot be written brings the editor back with the text, which
// waits in the comment store, so that it can be saved again or left knowingly.
void write_jpeg_comment(Shell& shell, const std::string& path, bool edit) {
    bool again = false;
    do {
        if (edit && !comment_editor(shell, path, EditorTarget::store, again)) return;
        again = insert_stored_comment(shell, path);
    } while (edit && again);
}
