/*
 * Writes a new version of a file through replacement_ and keeps a single error number beside it.
 * The constructor, write, fail and commit all record into error_, and once it is set write and
 * commit refuse, so a caller may write everything and check only what commit returns.
 * failed_rebuild_notice then reports that number.
 */
#include "shell/file_rebuild.h"

#include <cerrno>

#include "shell/notices.h"
#include "uilib/message_format.h"

std::string directory_of(const std::string& path) {
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

namespace {

// Returns its argument so that the clearing can run inside the member initializer, before
// replacement_ is constructed.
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
    error_ = out().error() != 0 ? out().error() : EIO;
    return false;
}

void FileRebuild::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool FileRebuild::commit() {
    if (error_ != 0 || !replacement_.is_open()) {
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
