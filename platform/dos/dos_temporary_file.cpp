#include "platform/dos/dos_temporary_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_host.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_scratch.h"
#include "platform/host/host_files.h"

namespace pc::dos {

TemporaryFile::TemporaryFile(std::string_view dos_directory) {
    using namespace detail;
    std::string directory(dos_directory);
    if (!directory.empty() && directory.back() != '\\' && directory.back() != ':') directory += '\\';
    int error = 0;
    auto location = resolve(directory.empty() ? std::string_view(".") : std::string_view(directory), false, error);
    if (!location || !location->exists || !is_host_directory(host_of(*location))) {
        error_ = location ? ENOTDIR : (error != 0 ? error : ENOENT);
        return;
    }
    const std::string name = scratch_stem() + std::string(temporary_extension);
    const std::string host = in_directory(host_of(*location), name);
    held_ = create_locked(host, 0666, error_);
    if (!held_) {
        if (error_ == 0) error_ = EIO;
        return;
    }
    host_path_ = host;
    removal_ = detail::RemovalOnSignal(held_.get(), host_path_);
    // A hidden host name is reached by a DOS path through the name itself.
    dos_path_ = directory + name;
}

TemporaryFile::~TemporaryFile() {
    removal_.cancel();
    if (!held_ || host_path_.empty()) return;
    // Only while the name still names this file: someone may have put another
    // one there meanwhile.
    struct stat held {}, named {};
    if (host_files::fstat(held_.get(), &held) == 0 && host_files::lstat(host_path_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        host_files::unlink(host_path_.c_str());
}

}  // namespace pc::dos
