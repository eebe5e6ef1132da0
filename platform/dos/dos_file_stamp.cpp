/*
 * Takes device, inode, size and modification time from one fstat on the open descriptor, so that
 * they belong together.
 */
#include "platform/dos/dos_file_stamp.h"
#include "platform/dos/dos_files.h"
#include "platform/host/host_files.h"

#include <sys/stat.h>

namespace pc::dos {

std::optional<FileStamp> file_stamp(const File& file) {
    if (file.device_ || file.fd_ < 0) return std::nullopt;
    struct stat st {};
    if (host_files::fstat(file.fd_, &st) != 0) return std::nullopt;
    // Seconds and nanoseconds join in one number: 2 s and 5 ns give 2'000'000'005.
    return FileStamp{
        .device = static_cast<uint64_t>(st.st_dev),
        .inode = static_cast<uint64_t>(st.st_ino),
        .size = static_cast<int64_t>(st.st_size),
        .modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
    };
}

}  // namespace pc::dos
