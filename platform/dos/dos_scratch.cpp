// The working files of replacements: created exclusively and locked, named
// only when they must be, and removed by a later run only when their writer is
// gone.
#include "platform/dos/dos_scratch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/dos/dos_backup.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_waits.h"
#include "platform/host/host_files.h"
#include "platform/host/host_process.h"

namespace pc::dos::detail {
namespace {

constexpr size_t copy_block_bytes = 256 * 1024;
constexpr int name_attempts = 100;

bool lock_for_life(int fd, int& error) {
    while (host_files::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        error = errno;
        return false;
    }
    return true;
}

// Linking an unnamed file needs /proc (without CAP_DAC_READ_SEARCH).
bool unnamed_files_can_be_named() { return host_files::access("/proc/self/fd", X_OK) == 0; }

std::string fd_link(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

bool names_file(const std::string& path, int fd) {
    struct stat held {}, named {};
    return host_files::fstat(fd, &held) == 0 && held.st_nlink > 0 && host_files::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::string in_directory(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

std::vector<std::string> spare_directories() {
    std::vector<std::string> out;
    auto add = [&out](const std::string& directory) {
        if (directory.empty() || !is_host_directory(directory)) return;
        std::string canonical = canonical_host_path(directory);
        if (std::find(out.begin(), out.end(), canonical) == out.end()) out.push_back(canonical);
    };
    add(host_parent(kernel().executable));
    // TMPDIR, where set, is the user's choice instead of /tmp, as for every
    // program that keeps temporary files.
    const char* tmp = std::getenv("TMPDIR");
    add(tmp && *tmp && is_host_directory(tmp) ? tmp : "/tmp");
    return out;
}

std::vector<std::string> scratch_names(const std::string& directory, std::string_view extension) {
    return scratch_names(directory, {extension});
}

std::vector<std::string> scratch_names(const std::string& directory, std::initializer_list<std::string_view> extensions) {
    // The reading that names the directory's entries serves here too, so that
    // a start, which looks for leftovers where it also finds its files, reads
    // each directory once; their DOS names are not needed.
    std::vector<std::string> names;
    const auto host_names = read_host_names(directory);
    if (!host_names) return names;
    for (const std::string& name : *host_names) {
        if (std::any_of(extensions.begin(), extensions.end(),
                        [&name](std::string_view extension) { return is_scratch_name(name, extension); }))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_record(const std::string& path) {
    UniqueFd fd = open_scratch_for_check(path);
    if (!fd) return {};
    std::string text(PATH_MAX + record_header_room, '\0');
    ssize_t n = host_files::pread(fd.get(), text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::string scratch_stem() {
    Kernel& k = kernel();
    uint32_t random = 0;
    if (host_process::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
        random = 0;
    const auto pid = static_cast<unsigned long>(host_process::getpid()) & 0xFFFFFFUL;
    const auto count = ++k.temporary_counter & 0xFFUL;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%06lX%02lX%08X", pid, count, static_cast<unsigned>(random));
    return std::string(scratch_prefix) + digits;
}

bool is_scratch_name(std::string_view name, std::string_view extension) {
    const size_t length = scratch_prefix.size() + 16 + extension.size();
    if (name.size() != length || name.substr(0, scratch_prefix.size()) != scratch_prefix) return false;
    if (name.substr(length - extension.size()) != extension) return false;
    std::string_view digits = name.substr(scratch_prefix.size(), 16);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

UniqueFd create_locked(const std::string& path, unsigned mode, int& error) {
    show_screen_before_waiting();
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        UniqueFd fd(host_files::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     static_cast<mode_t>(mode)));
        if (!fd) {
            error = errno;
            return fd;
        }
        if (!lock_for_life(fd.get(), error)) {
            host_files::unlink(path.c_str());
            return UniqueFd();
        }
        // Until the lock was taken the file looked abandoned: another run's
        // clean-up may have removed it (and the name may now be another's).
        if (names_file(path, fd.get())) return fd;
    }
    error = EEXIST;
    return UniqueFd();
}

// A hidden temporary of a fresh unique name.
static UniqueFd create_named(const std::string& directory, unsigned mode, std::string& name, int& error) {
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        std::string path = in_directory(directory, scratch_stem() + std::string(temporary_extension));
        error = 0;
        UniqueFd fd = create_locked(path, mode, error);
        if (fd) {
            name = std::move(path);
            return fd;
        }
        if (error != EEXIST) return fd;
    }
    return UniqueFd();
}

UniqueFd create_scratch(const std::string& directory, bool must_link, unsigned mode, std::string& name,
                        int& error) {
    name.clear();
    show_screen_before_waiting();
    if (fault_due(FileFault::open_for_writing, error)) return UniqueFd();
    if (!must_link || unnamed_files_can_be_named()) {
        UniqueFd fd(host_files::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(mode)));
        if (fd) return lock_for_life(fd.get(), error) ? std::move(fd) : UniqueFd();
        // Only a file system without unnamed files falls back to a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = errno;
            return fd;
        }
    }
    return create_named(directory, mode, name, error);
}

UniqueFd create_named_scratch(const std::string& directory, unsigned mode, std::string& name, int& error) {
    name.clear();
    if (fault_due(FileFault::open_for_writing, error)) return UniqueFd();
    return create_named(directory, mode, name, error);
}

std::string name_unnamed(int fd, const std::string& directory, int& error) {
    if (fault_due(FileFault::rename, error)) return {};
    const std::string link = fd_link(fd);
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        std::string path = in_directory(directory, scratch_stem() + std::string(temporary_extension));
        if (host_files::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return path;
        if (errno != EEXIST) {
            error = errno;
            return {};
        }
    }
    error = EEXIST;
    return {};
}

bool flush_fd(int fd, int& error) {
    if (fault_due(FileFault::flush, error)) return false;
    if (host_files::fsync(fd) == 0) return true;
    error = errno;
    return false;
}

bool flush_directory(const std::string& directory, int& error) {
    if (fault_due(FileFault::flush, error)) return false;
    UniqueFd fd(host_files::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) {
        error = errno;
        return false;
    }
    // Some file systems cannot flush a directory; their entries are safe anyway.
    if (host_files::fsync(fd.get()) == 0 || errno == EINVAL || errno == EROFS) return true;
    error = errno;
    return false;
}

bool write_at(int fd, const uint8_t* bytes, size_t count, int64_t offset, int& error) {
    int fault = 0;
    // An injected fault lets half of the data through, as a disk that fills up would.
    const bool faulted = count > 0 && fault_due(FileFault::write, fault);
    const size_t wanted = faulted ? count / 2 : count;
    size_t done = 0;
    while (done < wanted) {
        ssize_t n =
            host_files::pwrite(fd, bytes + done, wanted - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (faulted) error = fault;
    return !faulted;
}

bool copy_fd(int from, int64_t from_at, int to, int64_t to_at, int64_t length, bool fresh_target, int& error) {
    std::vector<uint8_t> block(copy_block_bytes);
    // at counts from the start of the range in both files.
    int64_t at = 0;
    while (at < length) {
        off_t data = host_files::lseek(from, static_cast<off_t>(from_at + at), SEEK_DATA);
        if (data < 0) data = errno == ENXIO ? static_cast<off_t>(from_at + length) : static_cast<off_t>(from_at + at);
        const int64_t data_start = std::clamp<int64_t>(data - from_at, at, length);
        if (!fresh_target) {
            // The old bytes under a hole must go: zeros are written over them.
            std::fill(block.begin(), block.end(), 0);
            for (int64_t z = at; z < data_start;) {
                const auto n = static_cast<size_t>(std::min<int64_t>(data_start - z, static_cast<int64_t>(block.size())));
                if (!write_at(to, block.data(), n, to_at + z, error)) return false;
                z += static_cast<int64_t>(n);
            }
        }
        at = data_start;
        if (at >= length) break;
        off_t hole = host_files::lseek(from, static_cast<off_t>(from_at + at), SEEK_HOLE);
        const int64_t data_end = hole < 0 ? length : std::clamp<int64_t>(hole - from_at, at, length);
        while (at < data_end) {
            const auto want = static_cast<size_t>(std::min<int64_t>(data_end - at, static_cast<int64_t>(block.size())));
            ssize_t got = host_files::pread(from, block.data(), want, static_cast<off_t>(from_at + at));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                error = got < 0 ? errno : EIO;  // shorter than it was measured
                return false;
            }
            if (!write_at(to, block.data(), static_cast<size_t>(got), to_at + at, error)) return false;
            at += got;
        }
    }
    if (!fresh_target) return true;
    // A hole at the end has no data to write: the length makes it.
    if (fault_due(FileFault::write, error)) return false;
    if (host_files::ftruncate(to, static_cast<off_t>(to_at + length)) == 0) return true;
    error = errno;
    return false;
}

bool lock_is_free(int fd) {
    if (host_files::flock(fd, LOCK_SH | LOCK_NB) != 0) return false;
    host_files::flock(fd, LOCK_UN);
    return true;
}

UniqueFd open_scratch_for_check(const std::string& path) {
    UniqueFd fd(host_files::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || host_files::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != host_process::geteuid())
        return UniqueFd();
    return fd;
}

namespace {

// Removes path while holding its lock, and only when the name still names the
// file that was checked.
void remove_if_abandoned(const std::string& path) {
    UniqueFd fd = open_scratch_for_check(path);
    if (!fd || host_files::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    if (names_file(path, fd.get())) host_files::unlink(path.c_str());
}

}  // namespace

void remove_stale_in(const std::string& directory) {
    // One reading of the directory for all three kinds: every start sweeps the
    // program directory and /tmp, which may hold many names.
    remove_stale_among(directory, scratch_names(directory, {temporary_extension, backup_extension, record_extension}));
}

void remove_stale_among(const std::string& directory, const std::vector<std::string>& names) {
    // Whether a file is abandoned is asked of the file itself when it is removed.
    auto each = [&names](std::string_view extension, const auto& act) {
        for (const std::string& name : names)
            if (name.ends_with(extension)) act(name);
    };
    each(temporary_extension, [&](const std::string& name) { remove_if_abandoned(in_directory(directory, name)); });
    // A copy gets its record only once it is whole, before its file is touched:
    // a copy without a whole record is unfinished, and a record without its
    // copy tells nothing.
    each(backup_extension, [&](const std::string& name) {
        std::string record = name.substr(0, name.size() - backup_extension.size()) + std::string(record_extension);
        const RecordState state = record_state(read_record(in_directory(directory, record)));
        if (state == RecordState::none || state == RecordState::unfinished)
            remove_if_abandoned(in_directory(directory, name));
    });
    each(record_extension, [&](const std::string& name) {
        std::string copy = name.substr(0, name.size() - record_extension.size()) + std::string(backup_extension);
        if (!host_exists(in_directory(directory, copy))) remove_if_abandoned(in_directory(directory, name));
    });
}

}  // namespace pc::dos::detail

namespace pc::dos {

File File::open_unnamed(std::string_view directory) {
    using namespace detail;
    File file;
    int error = 0;
    auto location = resolve(directory, false, error);
    if (!location || !location->exists) {
        fail(location ? ENOENT : error);
        return file;
    }
    std::string named;
    UniqueFd fd = create_scratch(host_of(*location), false, 0600, named, error);
    if (!fd) {
        fail(error != 0 ? error : EIO);
        return file;
    }
    // A file system without unnamed files gave the file a name for a moment:
    // it goes at once, and the open descriptor keeps the file.
    if (!named.empty()) host_files::unlink(named.c_str());
    file.fd_ = fd.release();
    return file;
}

}  // namespace pc::dos
