/*
 * Apart from coarse_wall_clock and entry_names, each function only forwards its arguments to the
 * global function of the same name and gives back its result, with errno as that call left it.
 * Nothing is kept between calls, so descriptors, streams and locks stay the caller's to close or
 * release.
 */
#include "platform/host/host_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace pc::host_files {

// The leading :: matters in these forwards: without it the name would find the wrapper itself, and
// the call would recurse without end.
int open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int close(int fd) { return ::close(fd); }
ssize_t read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }
ssize_t write(int fd, const void* data, size_t count) { return ::write(fd, data, count); }
ssize_t pread(int fd, void* buffer, size_t count, off_t offset) { return ::pread(fd, buffer, count, offset); }
ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) { return ::pwrite(fd, data, count, offset); }
off_t lseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int fsync(int fd) { return ::fsync(fd); }
int fcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
int flock(int fd, int operation) { return ::flock(fd, operation); }
int fstat(int fd, struct stat* out) { return ::fstat(fd, out); }
int fstatfs(int fd, struct statfs* out) { return ::fstatfs(fd, out); }
int stat(const char* path, struct stat* out) { return ::stat(path, out); }
int lstat(const char* path, struct stat* out) { return ::lstat(path, out); }
int fstatat(int directory_fd, const char* path, struct stat* out, int flags) {
    return ::fstatat(directory_fd, path, out, flags);
}
int access(const char* path, int mode) { return ::access(path, mode); }
char* realpath(const char* path, char* resolved) { return ::realpath(path, resolved); }
timespec coarse_wall_clock() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}
int fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int unlink(const char* path) { return ::unlink(path); }
int rename(const char* from, const char* to) { return ::rename(from, to); }
int renameat2(int from_directory, const char* from, int to_directory, const char* to, unsigned int flags) {
    return ::renameat2(from_directory, from, to_directory, to, flags);
}
int linkat(int from_directory, const char* from, int to_directory, const char* to, int flags) {
    return ::linkat(from_directory, from, to_directory, to, flags);
}
int mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int rmdir(const char* path) { return ::rmdir(path); }
// Rewinds the descriptor and leaves its offset where the reading stopped. Names are added to those
// already in the vector, and a failure part way keeps the ones read before it.
int entry_names(int directory_fd, std::vector<std::string>& names) {
    // The kernel's records straight from the descriptor: no second descriptor
    // and no directory stream to set up for a reading done at once.
    if (::lseek(directory_fd, 0, SEEK_SET) != 0) return errno;
    // The alignment lets the bytes be read in place as dirent64; the kernel pads each record so
    // that the next one is aligned too.
    alignas(dirent64) char buffer[32 * 1024];
    for (;;) {
        const ssize_t got = ::getdents64(directory_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            const std::string_view name(entry->d_name);
            if (name != "." && name != "..") names.emplace_back(name);
            // Records vary in length with the name, so the step comes from the record and not from
            // sizeof: on 64-bit Linux a one-letter name takes 19 bytes of header, 1 of name and 1
            // of terminator, padded to 24.
            at += entry->d_reclen;
        }
    }
}
DIR* opendir(const char* path) { return ::opendir(path); }
// On success the stream owns fd and closedir closes it, so the caller must not close it as well.
DIR* fdopendir(int fd) { return ::fdopendir(fd); }
// Null means the end or an error; only errno, set to 0 before the call, tells them apart.
dirent* readdir(DIR* directory) { return ::readdir(directory); }
void rewinddir(DIR* directory) { ::rewinddir(directory); }
int closedir(DIR* directory) { return ::closedir(directory); }
FILE* fopen(const char* path, const char* mode) { return ::fopen(path, mode); }
int fclose(FILE* stream) { return ::fclose(stream); }
FILE* fopencookie(void* cookie, const char* mode, cookie_io_functions_t functions) {
    return ::fopencookie(cookie, mode, functions);
}
int fileno(FILE* stream) { return ::fileno(stream); }

}  // namespace pc::host_files
