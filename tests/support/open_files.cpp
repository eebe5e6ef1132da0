/*
 * Counts a process's open files in a directory, at any depth, by resolving the links in its /proc
 * fd directory and comparing each target with the directory's path.
 */
#include "tests/support/open_files.h"

#include <string>
#include <system_error>

namespace testing_support {

int files_open_in(pid_t pid, const std::filesystem::path& directory) {
    namespace fs = std::filesystem;
    // The closing slash keeps files in /tmp/ab from counting for /tmp/a.
    const std::string prefix = fs::weakly_canonical(directory).string() + "/";
    int found = 0;
    std::error_code error;
    // If the process is gone or its list cannot be opened, the loop has no entries and the count
    // is 0.
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code link_error;
        const std::string target = fs::read_symlink(fd.path(), link_error).string();
        // A descriptor closed since it was listed fails to resolve and is passed over. A deleted
        // file still counts, since Linux only adds a mark after its path.
        if (!link_error && target.starts_with(prefix)) ++found;
    }
    return found;
}

}  // namespace testing_support
