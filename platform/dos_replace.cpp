// Putting a finished file in place of another in one step, so that a reader (or a
// crash) sees either the old file whole or the new one whole.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/dos.h"
#include "platform/dos_faults.h"
#include "platform/dos_names.h"
#include "platform/dos_paths.h"
#include "platform/dos_state.h"

namespace pc::dos {
namespace {

bool is_device_name(std::string_view path) {
    std::string_view directory, last;
    detail::split_last_component(path, directory, last);
    std::string name = detail::upper_ascii(last);
    if (name == "NUL" || name == "PRN" || name == "EMMXXXX0") return true;
    return name.size() == 4 && name.compare(0, 3, "LPT") == 0 && name[3] >= '1' && name[3] <= '3';
}

// A target reached through a symbolic link is replaced where the link leads,
// so the link itself stays.
std::string through_links(const std::string& host) {
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(host.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : host;
}

}  // namespace

int replace_file(std::string_view from, std::string_view to) {
    using namespace detail;
    if (is_device_name(from) || is_device_name(to)) return fail(EACCES);
    int error = 0;
    auto source = resolve(from, false, error);
    if (!source) return fail(error);
    if (!source->exists) return fail(ENOENT);
    auto target = resolve(to, true, error);
    if (!target) return fail(error);
    std::string source_host = host_of(*source);
    std::string target_host = target->exists ? through_links(host_of(*target)) : host_of(*target);
    struct stat source_stat {};
    if (::stat(source_host.c_str(), &source_stat) != 0) return fail(errno);
    if (S_ISDIR(source_stat.st_mode)) return fail(EISDIR);
    if (fault_due(FileFault::rename, error)) return fail(error);
    // The replaced file keeps its permissions: a picture stays as readable (or
    // not) for others as it was.
    struct stat target_stat {};
    if (target->exists && ::stat(target_host.c_str(), &target_stat) == 0 && S_ISREG(target_stat.st_mode))
        ::chmod(source_host.c_str(), target_stat.st_mode & 07777);
    if (::rename(source_host.c_str(), target_host.c_str()) != 0) return fail(errno);
    return 0;
}

}  // namespace pc::dos
