// Showing a JPEG's comments, or appending them to a text file: every COM segment
// before the first start of scan, in file order.
#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "formats/jpeg/segment_walker.h"
#include "platform/console.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_files.h"
#include "shell/comments/comment_on_screen.h"
#include "shell/comments/comment_text_file.h"
#include "shell/comments/gif_comment_show.h"
#include "shell/comments/jpeg_comment_show.h"
#include "shell/comments/jpeg_markers.h"
#include "shell/panel/notices.h"
#include "shell/files/picture_reader.h"
#include "shell/shell.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

void clear_screen(uint8_t attribute) {
    pc::set_whole_screen_window();
    pc::set_attribute(attribute);
    pc::clear_window();
}

void open_failure(const std::string& path, int error) {
    clear_screen(color::attribute(color::yellow, color::blue));
    put_text_at(1, 1, format_text("Error opening %s", {path}), color::yellow, color::blue);
    put_text_at(1, 2, system_error_text(error), color::yellow, color::blue);
}

bool exists(const std::string& name) {
    if (pc::dos::File::open(name, "rb")) return true;
    int error = pc::dos::last_error();
    return error != ENOENT && error != ENOTDIR;
}


}  // namespace

int copy_jpeg_comment(Shell& shell, const std::string& path, bool to_screen, CopyTarget target) {
    auto picture = pc::dos::File::open(path, "rb");
    if (!picture) {
        open_failure(path, pc::dos::last_error());
        return 0;
    }
    const uint8_t screen_attribute = color::attribute(color::white, shell.config.panel_background & 7);
    if (to_screen) {
        clear_screen(screen_attribute);
    } else if (target == CopyTarget::new_file && exists(shell.target_name)) {
        target_exists_notice(shell.target_name);
        return 0;
    }
    if (!jpeg::starts_as_jpeg(picture)) {
        picture.close();
        not_a_jpeg_notice(shell, path);
        return 0;
    }
    bool found = false;
    std::vector<uint8_t> text;
    CommentTextFile sink(shell.target_name, target);
    static constexpr uint8_t blank_lines[] = {'\r', '\n', '\r', '\n'};
    PictureReader reader(picture);
    formats::jpeg::SegmentWalker walker(reader, formats::jpeg::StopAt::start_of_scan);
    for (;;) {
        const formats::jpeg::Segment segment = walker.next();
        if (segment.kind == formats::jpeg::Segment::Kind::damaged) break;
        if (segment.kind == formats::jpeg::Segment::Kind::stop) {
            picture.close();
            if (!found) no_comment_notice(shell);
            return !to_screen && sink.finish() ? 1 : 0;
        }
        if (segment.marker != jpeg::marker_comment) continue;
        if (!walker.take_body(text)) break;
        found = true;
        if (to_screen) {
            // Through the console only: every character becomes a glyph of the
            // text screen (line ends move the cursor), no byte reaches the
            // terminal. Each segment is a comment with its own encoding.
            const std::string_view comment(reinterpret_cast<const char*>(text.data()), text.size());
            write_comment_text(comment, comment_text::encoding_of(comment));
            comment_pause(shell);
            clear_screen(screen_attribute);
        } else if (!sink.append(blank_lines) || !sink.append(text)) {
            // A blank line pair, then the comment; the text file is as it was.
            picture.close();
            return 0;
        }
    }
    // The file ended, or a length field could not count itself, before the scan:
    // the comments up to there were shown, or are kept in the text file; the
    // picture is damaged.
    picture.close();
    if (!to_screen) sink.finish();
    unreadable_picture_notice(shell);
    return 0;
}
