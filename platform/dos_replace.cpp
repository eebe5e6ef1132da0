// Putting a finished file in place of another in one step, so that a reader (or a
// crash) sees either the old file whole or the new one whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos.h"
#include "platform/dos_faults.h"
#include "platform/dos_host.h"
#include "platform/dos_names.h"
#include "platform/dos_paths.h"
#include "platform/dos_scratch.h"
#include "platform/dos_state.h"

namespace pc::dos {
int replace_file(std::string_view from, std::string_view to) {
    using namespace detail;
    if (detail::is_device_path(from) || detail::is_device_path(to)) return fail(EACCES);
    int error = 0;
    auto source = resolve(from, false, error);
    if (!source) return fail(error);
    if (!source->exists) return fail(ENOENT);
    auto target = resolve(to, true, error);
    if (!target) return fail(error);
    std::string source_host = host_of(*source);
    std::string target_host = target->exists ? host_through_links(host_of(*target)) : host_of(*target);
    struct stat source_stat {};
    if (::stat(source_host.c_str(), &source_stat) != 0) return fail(errno);
    if (S_ISDIR(source_stat.st_mode)) return fail(EISDIR);
    if (fault_due(FileFault::rename, error)) return fail(error);
    // The replaced file keeps its permissions: a picture stays as readable (or
    // not) for others as it was.
    struct stat target_stat {};
    if (target->exists && ::stat(target_host.c_str(), &target_stat) == 0 && S_ISREG(target_stat.st_mode))
        ::chmod(source_host.c_str(), target_stat.st_mode & 07777);
    // The data reach the disk before the name does, and the name after.
    {
        UniqueFd data(::open(source_host.c_str(), O_RDONLY | O_CLOEXEC));
        if (!data) return fail(errno);
        if (!flush_fd(data.get(), error)) return fail(error);
    }
    if (::rename(source_host.c_str(), target_host.c_str()) != 0) return fail(errno);
    flush_directory(host_parent(target_host), error);
    return 0;
}

}  // namespace pc::dos
