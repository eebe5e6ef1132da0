/*
 * Opens host files as self-closing C streams, recording failures as the kernel's last error, and
 * tells whether a path leads to a stream's file.
 */
#include "platform/dos/dos_stream.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_state.h"
#include "platform/host/blocking_call.h"
#include "platform/host/host_files.h"

namespace pc::dos {

void StreamCloser::operator()(FILE* stream) const { host_files::fclose(stream); }

Stream open_host_stream(const std::string& host_path, const char* mode) {
    // "r+" counts as writing through its '+'; "rb" does not.
    const bool writes = std::strpbrk(mode, "wa+") != nullptr;
    // A planned fault returns before fopen runs, so mode "w" has not truncated the file.
    if (int error = 0; writes && detail::fault_due(FileFault::open_for_writing, error)) {
        errno = detail::fail(error);
        return Stream();
    }
    const BlockingCall mark;
    Stream stream(host_files::fopen(host_path.c_str(), mode));
    if (!stream) errno = detail::fail(errno);
    return stream;
}

bool same_host_file(FILE* stream, const std::string& host_path) {
    struct stat opened {};
    struct stat named {};
    // Inode numbers are unique only within one device, so both must agree.
    return host_files::fstat(host_files::fileno(stream), &opened) == 0 &&
           host_files::stat(host_path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace pc::dos
