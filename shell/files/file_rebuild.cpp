/*
 * Builds a file's new version aside and puts it in place on commit, and supplies the block copy
 * that fills it. FileRebuild holds the first error met in error_; after that write does nothing
 * and commit refuses. The copy functions work on open files and report through their own error
 * argument, so a caller has to pass such an error to fail for commit to see it.
 */
#include "shell/files/file_rebuild.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_leftovers.h"
#include "shell/panel/notices.h"
#include "uilib/message_format.h"

std::string directory_of(const std::string& path) {
    // "C:\PICS\A.GIF" gives "C:\PICS\", and "C:A.GIF" gives "C:".
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

namespace {

// Hands target back so that the clearing happens in the member initializer, before replacement_
// opens its file.
const std::string& cleared_directory(const std::string& target) {
    pc::dos::remove_stale_temporaries(directory_of(target));
    return target;
}

}  // namespace

FileRebuild::FileRebuild(const std::string& target) : replacement_(cleared_directory(target)) {
    if (!replacement_.is_open()) error_ = replacement_.error() != 0 ? replacement_.error() : EIO;
}

bool FileRebuild::write(std::span<const uint8_t> bytes) {
    if (error_ != 0) return false;
    if (out().write(bytes) == bytes.size()) return true;
    // A short write can come without an error number; EIO keeps error_ nonzero, so that commit
    // still refuses.
    error_ = out().error() != 0 ? out().error() : EIO;
    return false;
}

void FileRebuild::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool FileRebuild::commit() {
    if (error_ != 0 || !replacement_.is_open()) {
        // Keeps an earlier error; EIO is recorded only when there was none.
        fail(EIO);
        return false;
    }
    if (int e = replacement_.commit(); e != 0) {
        error_ = e;
        return false;
    }
    return true;
}

void failed_rebuild_notice(const FileRebuild& rebuild, std::string_view shown_name) {
    file_error_notice(format_text("Error writing %s", {std::string(shown_name)}), rebuild.error());
    if (!rebuild.kept_copy().empty()) kept_copy_notice(rebuild.kept_copy());
}

namespace {

constexpr size_t block_bytes = 256 * 1024;

// Copies count bytes (or, with to_end, up to from's end). The holes of a sparse
// from stay holes in to: to's position only moves past them, and its length is
// made right at the end, so a picture of gigabytes that are mostly hole is
// copied without writing them.
bool copy_until(pc::dos::File& from, pc::dos::File& to, uint64_t count, bool to_end, int& error) {
    std::vector<uint8_t> block(block_bytes);
    bool hole_pending = false;
    while (to_end || count > 0) {
        const int64_t at = from.tell();
        const int64_t data = at < 0 ? -1 : from.next_data(at);
        if (data > at) {
            auto skip = static_cast<uint64_t>(data - at);
            // A hole may run past the requested range: with count 1000 and a hole of 4096, only
            // 1000 bytes are skipped and the loop ends.
            if (!to_end) skip = std::min(skip, count);
            if (!from.seek(static_cast<int64_t>(skip), SEEK_CUR) || !to.seek(static_cast<int64_t>(skip), SEEK_CUR)) {
                error = from.error() != 0 ? from.error() : (to.error() != 0 ? to.error() : EIO);
                return false;
            }
            hole_pending = true;
            if (!to_end) count -= skip;
            continue;
        }
        size_t want = to_end ? block.size() : static_cast<size_t>(std::min<uint64_t>(count, block.size()));
        // An error number left from before this read must not turn a plain end of file into a
        // failure.
        int before = from.error();
        size_t got = from.read(std::span(block).first(want));
        if (got == 0) {
            if (from.error() != before && from.error() != 0) {
                error = from.error();
                return false;
            }
            if (!to_end) {
                error = EIO;  // the file is shorter than it was measured
                return false;
            }
            break;
        }
        if (to.write(std::span(block).first(got)) != got) {
            error = to.error() != 0 ? to.error() : EIO;
            return false;
        }
        // Bytes written after the skipped stretch already extend the file over it, so only a hole
        // with nothing after it needs set_length.
        hole_pending = false;
        if (!to_end) count -= got;
    }
    // A hole at the end has no byte to write: the length makes it.
    if (hole_pending) {
        const int64_t end = to.tell();
        if (end < 0 || !to.set_length(end)) {
            error = to.error() != 0 ? to.error() : EIO;
            return false;
        }
    }
    return true;
}

}  // namespace

bool copy_bytes(pc::dos::File& from, pc::dos::File& to, uint64_t count, int& error) {
    return copy_until(from, to, count, false, error);
}

bool copy_rest(pc::dos::File& from, pc::dos::File& to, int& error) { return copy_until(from, to, 0, true, error); }

int64_t file_length(pc::dos::File& file) {
    // The position is taken first because measuring moves it to the end; failing to return there
    // also gives -1.
    const int64_t here = file.tell();
    if (here < 0 || !file.seek(0, SEEK_END)) return -1;
    const int64_t length = file.tell();
    if (!file.seek(here, SEEK_SET)) return -1;
    return length;
}
