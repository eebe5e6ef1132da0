#pragma once
// The host's file system as the DOS kernel reaches it: every call the kernel
// makes on host files, directories and links goes through here, with the
// host's own meaning, results and errno, so that the kernel above names no
// host call itself.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <ctime>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace pc::host_files {

// Descriptors.
int open(const char* path, int flags, mode_t mode = 0);
int close(int fd);
ssize_t read(int fd, void* buffer, size_t count);
ssize_t write(int fd, const void* data, size_t count);
ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t pwrite(int fd, const void* data, size_t count, off_t offset);
off_t lseek(int fd, off_t offset, int whence);
int ftruncate(int fd, off_t length);
int fsync(int fd);
// The commands that take an int argument (or none): F_GETFL, F_SETFL, F_DUPFD_CLOEXEC.
int fcntl(int fd, int command, int argument = 0);
int flock(int fd, int operation);

// What a file is.
int fstat(int fd, struct stat* out);
int fstatfs(int fd, struct statfs* out);
int stat(const char* path, struct stat* out);
int lstat(const char* path, struct stat* out);
int fstatat(int directory_fd, const char* path, struct stat* out, int flags);
int access(const char* path, int mode);
// Where a path leads, links resolved; freed with free(). Null on failure.
char* realpath(const char* path, char* resolved);
// The host's wall clock as the kernel stamps files with it (its coarse tick).
timespec coarse_wall_clock();

// Owner, group and mode.
int fchown(int fd, uid_t owner, gid_t group);
int fchmod(int fd, mode_t mode);

// Names.
int unlink(const char* path);
int rename(const char* from, const char* to);
int renameat2(int from_directory, const char* from, int to_directory, const char* to, unsigned int flags);
int linkat(int from_directory, const char* from, int to_directory, const char* to, int flags);

// Directories.
int mkdir(const char* path, mode_t mode);
int rmdir(const char* path);
// The names of an open directory's entries, "." and ".." left out, read from
// its start (the descriptor stays open): 0, or the errno of the failure.
int entry_names(int directory_fd, std::vector<std::string>& names);
DIR* opendir(const char* path);
DIR* fdopendir(int fd);
dirent* readdir(DIR* directory);
void rewinddir(DIR* directory);
int closedir(DIR* directory);

// C library streams.
FILE* fopen(const char* path, const char* mode);
int fclose(FILE* stream);
FILE* fopencookie(void* cookie, const char* mode, cookie_io_functions_t functions);
int fileno(FILE* stream);

}  // namespace pc::host_files
