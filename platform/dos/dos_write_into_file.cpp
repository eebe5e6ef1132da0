/*
 * Overwrites or extends part of an open file in place, with a backup to fall back on. The
 * arguments and the file's identity are checked first; then a CopyRecord describes the change, and
 * a Backup is made in the first spare directory where that succeeds. Only then are the bytes
 * written and flushed, and a failure there leads to put_back().
 */
#include "platform/dos/dos_write_into_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/dos/dos_backup.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_scratch.h"
#include "platform/host/host_files.h"
#include "platform/host/signals.h"

namespace pc::dos {

int write_into_file(File& file, std::string_view path, int64_t offset, std::span<const uint8_t> bytes) {
    using namespace detail;
    if (file.device_ || file.fd_ < 0 || offset < 0) return file.error_ = EBADF;
    file.drop_read_ahead();
    struct stat held {}, named {};
    const std::optional<std::string> host = host_path(path);
    if (host_files::fstat(file.fd_, &held) != 0) return file.error_ = errno;
    // The record must name the file written, so the next start finds it.
    if (!host || host_files::stat(host->c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return file.error_ = ENOENT;

    CopyRecord record;
    record.original = *host;
    record.device = held.st_dev;
    record.inode = held.st_ino;
    record.at = offset;
    record.old_length = held.st_size;
    // Only bytes that already exist need a copy: for a 100-byte file, 30 bytes at offset 90 give
    // copy_length 10 and new_length 120, while at offset 100 copy_length is 0.
    record.copy_length = std::min<int64_t>(static_cast<int64_t>(bytes.size()), std::max<int64_t>(held.st_size - offset, 0));
    record.new_length = std::max<int64_t>(held.st_size, offset + static_cast<int64_t>(bytes.size()));
    if (record.at > record.old_length) return file.error_ = EINVAL;  // no hole is made
    ContentSum sum;
    sum.add(bytes, 0);
    record.new_sum = sum.value();

    const pc::signals::HeldTermination held_signals;
    int error = 0;
    std::optional<Backup> backup;
    // A failure is reported with the error of the last directory tried; without any spare
    // directory error stays 0 and EIO is returned.
    for (const std::string& spare : spare_directories()) {
        error = 0;
        backup.emplace();
        if (backup->make(spare, record, file.fd_, error)) break;
        backup.reset();
    }
    if (!backup) return file.error_ = error != 0 ? error : EIO;
    if (write_at(file.fd_, bytes.data(), bytes.size(), offset, error) && flush_fd(file.fd_, error)) return 0;
    // Half a change would leave a file that never was: back to the old bytes.
    int put_back_error = 0;
    if (!backup->put_back(file.fd_, put_back_error)) backup->keep();
    return file.error_ = error != 0 ? error : EIO;
}

}  // namespace pc::dos
