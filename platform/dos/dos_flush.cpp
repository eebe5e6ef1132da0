#include "platform/dos/dos_flush.h"

#include <cerrno>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_scratch.h"

namespace pc::dos {

int flush_to_disk(File& file) {
    if (file.device_) return 0;
    if (file.fd_ < 0) return file.error_ = EBADF;
    // The same flush as a replacement's, so a test can fail or kill it alike.
    if (int error = 0; !detail::flush_fd(file.fd_, error)) return file.error_ = error;
    return 0;
}

}  // namespace pc::dos
