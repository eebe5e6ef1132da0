#pragma once
// A new version of a file, written aside and put in the file's place only by
// commit (through the platform's file replacement): until then the old file stays
// as it was, and a failure or a kill at any point leaves it whole, old or new,
// with its owner, group, mode and links -- unless a rewrite in place is killed,
// or fails and cannot put the old bytes back: the old file is then whole in a
// copy (after a failure named by kept_copy()), from which the next start puts
// it back (settle_interrupted_saves).
// Also the block copy a new version is made with.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_replacement.h"

class FileRebuild {
public:
    // Clears away what killed runs left in target's directory (a DOS path), then
    // opens the new version.
    explicit FileRebuild(const std::string& target);
    // Drops the new version unless it was committed; nothing is left behind.
    ~FileRebuild() = default;
    FileRebuild(const FileRebuild&) = delete;
    FileRebuild& operator=(const FileRebuild&) = delete;

    bool is_open() const { return replacement_.is_open(); }
    pc::dos::File& out() { return replacement_.out(); }
    // Appends bytes; false (error recorded) when not all were written.
    bool write(std::span<const uint8_t> bytes);
    // Records a failure met while producing the bytes; commit then refuses.
    void fail(int error);
    // Puts the new version in the target's place; false on failure.
    bool commit();
    // The error number of the first failure.
    int error() const { return error_; }
    // Host path of the copy of the old file that a failed rewrite in place left
    // (the file as it was); "" when there is none.
    const std::string& kept_copy() const { return replacement_.kept_copy(); }

private:
    pc::dos::FileReplacement replacement_;
    int error_ = 0;
};

// "Error writing NAME" with the system's text for the rebuild's error, and where
// the file as it was is kept when a copy was left: the notice of every failed
// rebuild, so each says the same about what became of the file.
void failed_rebuild_notice(const FileRebuild& rebuild, std::string_view shown_name);

// The directory part of a DOS path: through its last '\', '/' or ':' ("" for none).
std::string directory_of(const std::string& path);

// Copying bytes from one open file to another in large blocks; the holes of a
// sparse file are kept as holes.

// Copies exactly count bytes from the current position of from. False, with the
// error number in error, when a write fails or from ends (or fails) early.
bool copy_bytes(pc::dos::File& from, pc::dos::File& to, uint64_t count, int& error);
// Copies from the current position of from to its end.
bool copy_rest(pc::dos::File& from, pc::dos::File& to, int& error);
// The length of an open file; its position is unchanged. -1 on failure.
int64_t file_length(pc::dos::File& file);
