/*
 * Pushes an open file's data to disk, retrying syncs a signal interrupted; failures are also kept
 * in error_.
 */
#include "platform/dos_flush.h"

#include <unistd.h>

#include <cerrno>

namespace pc::dos {

int flush_to_disk(File& file) {
    if (file.device_) return 0;
    if (file.fd_ < 0) return file.error_ = EBADF;
    while (::fsync(file.fd_) != 0) {
        if (errno == EINTR) continue;
        return file.error_ = errno;
    }
    return 0;
}

}  // namespace pc::dos
