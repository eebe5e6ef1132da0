#pragma once
// The text file a copied comment goes into (a disk print, or the text of a print
// to the printer): opened at the first bytes and kept open for the rest. A copy
// that fails on it -- a full disk, a failing close -- leaves the file as it was
// found: a file the copy made is removed again, one that was there is cut back
// to its old length. Nothing half-written is left to pass for the comment, and a
// retry finds the name free.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos_files.h"

// Whether the text file a copy goes into may be there already: only a temporary
// made empty for the copy may; a file of that name is otherwise the user's and
// is left alone (after the exists notice).
enum class CopyTarget { new_file, own_temporary };

class CommentTextFile {
public:
    // name is a DOS path that must stay valid while the file is written. A
    // new_file target is created by the first append and must not exist then.
    CommentTextFile(const std::string& name, CopyTarget target) : name_(name), target_(target) {}
    // A copy given up before its finish (the picture could not be read on) is
    // put back as a failed one is.
    ~CommentTextFile();
    CommentTextFile(const CommentTextFile&) = delete;
    CommentTextFile& operator=(const CommentTextFile&) = delete;

    // False after the notice when the file could not be opened or written; it
    // is then as it was.
    bool append(std::span<const uint8_t> bytes);
    // Closes the file, the copy complete; false after the notice (the file as it
    // was) when the close failed.
    bool finish();

private:
    bool fail(std::string_view headline, int error);
    void put_back();

    const std::string& name_;
    CopyTarget target_;
    pc::dos::File file_;
    bool opened_ = false;
    bool made_ = false;          // the first append created the file
    int64_t old_length_ = 0;     // else its length then
    bool done_ = false;
};
