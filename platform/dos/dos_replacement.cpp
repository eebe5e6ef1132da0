// Replacing a file's contents the way careful editors and databases do: the new
// bytes reach the disk before they take the old file's place, the place is taken
// in one step, and what the user sees of the file besides its bytes (owner,
// group, mode, hard links) stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dos/dos_backup.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_replacement.h"
#include "platform/dos/dos_scratch.h"
#include "platform/dos/dos_state.h"
#include "platform/host/host_files.h"
#include "platform/host/signals.h"

namespace pc::dos {
namespace {

using detail::in_directory;
using detail::spare_directories;
using detail::RemovalOnSignal;
using detail::UniqueFd;


// A directory that takes no new file, while a file in it may still be written.
bool directory_refuses_new_files(int error) { return error == EACCES || error == EPERM || error == EROFS; }

bool identity_of(int fd, uint64_t& device, uint64_t& inode, int64_t& length) {
    struct stat st {};
    if (host_files::fstat(fd, &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    length = st.st_size;
    return true;
}

int64_t length_of(int fd) {
    struct stat st {};
    return host_files::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace

FileReplacement::FileReplacement(std::string_view target) {
    using namespace detail;
    if (detail::is_device_path(target)) {
        fail(EACCES);
        return;
    }
    int error = 0;
    auto location = resolve(target, true, error);
    if (!location) {
        fail(error);
        return;
    }
    target_ = host_of(*location);
    if (location->exists) target_ = host_through_links(target_);
    open(false);
}

FileReplacement::FileReplacement(const NamedContent& target) {
    target_ = detail::host_through_links(target.host_target);
    open(true);
}

FileReplacement::FileReplacement(const HostTarget& target) {
    // Absolute, so that a kill's leftover is found from another directory too.
    target_ = detail::host_through_links(detail::canonical_host_path(target.host_path));
    open(false);
}

void FileReplacement::open(bool named_content) {
    using namespace detail;
    int error = 0;
    // The new content of another program is written by name, from a DOS path.
    auto create = [&](const std::string& directory, bool must_link, unsigned mode) {
        if (!named_content) return create_scratch(directory, must_link, mode, named_, error);
        UniqueFd fd = create_named_scratch(directory, mode, named_, error);
        if (!fd) return fd;
        if (auto path = dos_path(named_)) {
            content_path_ = *path;
            return fd;
        }
        host_files::unlink(named_.c_str());
        named_.clear();
        error = ENOENT;  // a directory no drive shows
        return UniqueFd();
    };
    struct stat st {};
    if (host_files::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            fail(EISDIR);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            fail(ENXIO);
            return;
        }
        target_exists_ = true;
        target_uid_ = st.st_uid;
        target_gid_ = st.st_gid;
        target_mode_ = st.st_mode & 07777;
        in_place_ = st.st_nlink > 1;
    }
    directory_ = host_parent(target_);

    // A new target gets the mode a plain create gives; the new version of an
    // existing one stays private until it takes the old one's mode.
    const unsigned mode = target_exists_ ? 0600 : 0666;
    UniqueFd fd = create(directory_, !in_place_, mode);
    if (!fd && target_exists_ && directory_refuses_new_files(error)) {
        // The content waits elsewhere; the target must then be writable itself.
        const int refused = error;
        if (fault_due(FileFault::open_for_writing, error)) {
            fail(error);
            return;
        }
        UniqueFd rewrite(host_files::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
        if (!rewrite) {
            fail(errno == EACCES || errno == EPERM ? errno : refused);
            return;
        }
        target_fd_ = rewrite.release();
        in_place_ = true;
        for (const std::string& spare : spare_directories()) {
            remove_stale_in(spare);
            fd = create(spare, false, 0600);
            if (fd) break;
        }
    }
    if (!fd) {
        fail(error != 0 ? error : EIO);
        return;
    }
    held_ = host_files::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0);
    if (held_ < 0) {
        fail(errno);
        if (!named_.empty()) host_files::unlink(named_.c_str());
        named_.clear();
        return;
    }
    out_.fd_ = fd.release();
    if (!named_.empty()) {
        removal_ = RemovalOnSignal(held_, named_);
        where_ = Whereabouts(host_parent(named_));
    }
}

FileReplacement::~FileReplacement() { discard(); }

int FileReplacement::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    return error_;
}

void FileReplacement::discard() {
    out_.close();
    // A name given to the new content goes, unless it went into the target's place.
    removal_.cancel();
    if (!named_.empty()) host_files::unlink(named_.c_str());
    named_.clear();
    where_ = {};
    if (held_ >= 0) host_files::close(held_);
    held_ = -1;
    if (target_fd_ >= 0) host_files::close(target_fd_);
    target_fd_ = -1;
}

int FileReplacement::commit() {
    if (finished_ || held_ < 0) return fail(EIO);
    if (error_ != 0) return error_;
    // The writing stream goes first: a failure to close it is a failure of the
    // save, while the locked descriptor keeps the file for the steps below.
    if (out_.is_open() && !out_.close()) return fail(out_.error());
    int result = in_place_ ? commit_in_place() : commit_by_rename();
    if (result == 0) {
        finished_ = true;
        discard();
    }
    return result;
}

int FileReplacement::commit_by_rename() {
    using namespace detail;
    int error = 0;
    if (!flush_fd(held_, error)) return fail(error);
    if (target_exists_) {
        struct stat now {};
        if (host_files::fstat(held_, &now) != 0) return fail(errno);
        bool kept = true;
        if (now.st_uid != target_uid_ || now.st_gid != target_gid_) {
            kept = !fault_due(FileFault::attributes, error) &&
                   host_files::fchown(held_, static_cast<uid_t>(target_uid_), static_cast<gid_t>(target_gid_)) == 0;
        }
        // After the owner: a change of owner drops the set-id bits.
        if (kept)
            kept = !fault_due(FileFault::attributes, error) &&
                   host_files::fchmod(held_, static_cast<mode_t>(target_mode_)) == 0;
        if (!kept) {
            // Another user's file cannot be given to them whole: it is rewritten
            // in place, so it stays theirs.
            error = 0;
            if (fault_due(FileFault::open_for_writing, error)) return fail(error);
            target_fd_ = host_files::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (target_fd_ < 0) return fail(errno);
            in_place_ = true;
            removal_.cancel();
            if (!named_.empty()) host_files::unlink(named_.c_str());
            named_.clear();
            return commit_in_place();
        }
    }
    std::string name = named_;
    if (name.empty()) {
        name = name_unnamed(held_, directory_, error);
        if (name.empty()) return fail(error);
        named_ = name;
    }
    // The file has its name only for this one step.
    if (fault_due(FileFault::rename, error)) return fail(error);
    removal_.cancel();
    if (host_files::rename(name.c_str(), target_.c_str()) != 0) {
        removal_ = RemovalOnSignal(held_, named_);
        return fail(errno);
    }
    named_.clear();
    // The new entry is on the disk only once the directory is; a failure here
    // cannot undo the replacement, and the file's data are already safe.
    flush_directory(directory_, error);
    return 0;
}

int FileReplacement::commit_in_place() {
    using namespace detail;
    int error = 0;
    if (target_fd_ < 0) {
        if (fault_due(FileFault::open_for_writing, error)) return fail(error);
        target_fd_ = host_files::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (target_fd_ < 0) return fail(errno);
    }
    CopyRecord record;
    record.original = target_;
    if (!identity_of(target_fd_, record.device, record.inode, record.old_length)) return fail(errno);
    record.copy_length = record.old_length;
    record.new_length = length_of(held_);
    if (record.new_length < 0) return fail(errno);
    if (!sum_of_range(held_, 0, record.new_length, record.new_sum, error)) return fail(error);

    // From the copy on, an interrupt or a termination waits until the target
    // is whole again, new or old, and the copy gone; only a kill can leave the
    // copy, for the next start to put back.
    const pc::signals::HeldTermination held;
    std::optional<Backup> backup;
    for (const std::string& spare : spare_directories()) {
        error = 0;
        backup.emplace();
        if (backup->make(spare, record, target_fd_, error)) break;
        backup.reset();
    }
    if (!backup) return fail(error);

    // From here on the copy is the file as it was until the rewrite is whole.
    const int64_t length = record.new_length;
    const bool rewritten =
        copy_fd(held_, 0, target_fd_, 0, length, false, error) && !fault_due(FileFault::write, error) &&
        host_files::ftruncate(target_fd_, static_cast<off_t>(length)) == 0 && flush_fd(target_fd_, error);
    if (!rewritten || fault_due(FileFault::close, error) || host_files::close(std::exchange(target_fd_, -1)) != 0) {
        if (error == 0) error = errno != 0 ? errno : EIO;
        // The old bytes go back, so that the target is whole again; only when
        // that fails too is the copy kept for the user.
        int put_back_error = 0;
        if (target_fd_ < 0) target_fd_ = host_files::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        const bool restored = target_fd_ >= 0 && backup->put_back(target_fd_, put_back_error) &&
                              host_files::close(std::exchange(target_fd_, -1)) == 0;
        if (!restored) {
            backup->keep();
            kept_copy_ = backup->copy_path();
        }
        return fail(error);
    }
    return 0;
}

}  // namespace pc::dos
