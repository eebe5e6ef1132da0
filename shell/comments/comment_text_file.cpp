#include "shell/comments/comment_text_file.h"

#include <cerrno>

#include "shell/files/file_rebuild.h"
#include "shell/panel/notices.h"
#include "uilib/message_format.h"

CommentTextFile::~CommentTextFile() {
    if (opened_ && !done_) put_back();
}

bool CommentTextFile::append(std::span<const uint8_t> bytes) {
    if (done_) return false;
    if (!opened_) {
        // Made by this copy alone: a file of that name that came meanwhile is
        // somebody else's and is left alone.
        made_ = target_ == CopyTarget::new_file;
        file_ = pc::dos::File::open(name_, made_ ? "wxb" : "ab");
        if (!file_) {
            done_ = true;
            target_error_notice("Error creating temp file", file_.error());
            return false;
        }
        opened_ = true;
        if (!made_) old_length_ = file_length(file_);
        if (old_length_ < 0) return fail("Error creating temp file", file_.error() != 0 ? file_.error() : EIO);
    }
    if (file_.write(bytes) == bytes.size()) return true;
    return fail(format_text("Error writing %s", {name_}), file_.error() != 0 ? file_.error() : EIO);
}

bool CommentTextFile::finish() {
    if (done_) return false;
    done_ = true;
    if (!opened_ || file_.close()) return true;
    return fail(format_text("Error writing %s", {name_}), file_.error() != 0 ? file_.error() : EIO);
}

bool CommentTextFile::fail(std::string_view headline, int error) {
    // Put back before the notice, so that what the user reads about is already mended.
    put_back();
    target_error_notice(headline, error);
    return false;
}

void CommentTextFile::put_back() {
    done_ = true;
    if (made_) {
        pc::dos::remove_file(name_);
        file_.close();
        return;
    }
    // A failed close has let the file go: it is opened again to be cut.
    if (!file_) file_ = pc::dos::File::open(name_, "r+b");
    if (file_) file_.set_length(old_length_);
    file_.close();
}
