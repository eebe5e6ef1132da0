#pragma once
// A temporary file that programs reach by a DOS path (a child writes it, another
// reads it): hidden, of a name unique to this run and call, created exclusively
// and locked for its holder's life. It goes with its holder; after a kill, with
// the next look at its directory (remove_stale_temporaries), never while its
// holder lives -- so two shells in one program directory never touch each
// other's. An interrupt or termination signal that ends the run removes it too.
#include <string>
#include <string_view>

#include "platform/dos/dos_host.h"
#include "platform/dos/dos_removal_on_signal.h"

namespace pc::dos {

class TemporaryFile {
public:
    TemporaryFile() = default;
    // In the DOS directory (with or without its trailing backslash).
    explicit TemporaryFile(std::string_view dos_directory);
    ~TemporaryFile();
    TemporaryFile(TemporaryFile&&) noexcept = default;
    TemporaryFile& operator=(TemporaryFile&&) noexcept = default;

    bool is_open() const { return static_cast<bool>(held_); }
    // 0, or the C library error number of the failed creation.
    int error() const { return error_; }
    const std::string& dos_path() const { return dos_path_; }
    const std::string& host_path() const { return host_path_; }
    // The name now names another file (it was renamed into a target's place):
    // nothing is removed at the end.
    void forget_name() {
        host_path_.clear();
        removal_.cancel();
    }

private:
    std::string dos_path_;
    std::string host_path_;
    detail::UniqueFd held_;
    // Declared after held_: the signal handler's claim goes before the file is closed.
    detail::RemovalOnSignal removal_;
    int error_ = 0;
};

}  // namespace pc::dos
