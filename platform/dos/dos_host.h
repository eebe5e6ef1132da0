#pragma once
// Small host file-system helpers the DOS kernel's parts share: an owned
// descriptor, joining and splitting host paths, and canonical forms.
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos::detail {

// A host file descriptor closed when it goes out of scope.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// root + "/" + components, without doubling the slash of the host root "/".
std::string host_join(const std::string& root, const std::vector<std::string>& components);
// Whether host_path names a directory (through symbolic links).
bool is_host_directory(const std::string& host_path);
// Whether host_path names anything at all (a dangling link counts as nothing).
bool host_exists(const std::string& host_path);
// The canonical absolute form of a host path: symbolic links of the part that
// exists resolved, the rest normalised. Relative paths are taken from the
// process's working directory.
std::string canonical_host_path(const std::string& host_path);
// When path lies in root (both canonical), the host names below root; otherwise
// false.
bool host_path_within(const std::string& path, const std::string& root, std::vector<std::string>& components);
// Parent directory of a canonical absolute host path ("/" stays "/").
std::string host_parent(const std::string& path);
// Last component of a host path.
std::string host_base_name(const std::string& path);
// Where a symbolic link at host_path leads (the path itself when it is none, or
// leads nowhere), so that replacing a file keeps the link.
std::string host_through_links(const std::string& host_path);

}  // namespace pc::dos::detail
