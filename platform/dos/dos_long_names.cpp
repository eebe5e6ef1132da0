// The long-name functions that have no 8.3 sibling to share their work with:
// whether they are there, directories made and removed, and a path's two
// forms. Files, renames and the current directory by long name sit beside
// their 8.3 forms (dos_files.cpp, dos_drives.cpp), the search in dos_search.cpp.
#include "platform/dos/dos_long_names.h"

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_host.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_waits.h"
#include "platform/host/host_files.h"

namespace pc::dos {

bool long_names_available() { return detail::kernel().long_names; }

int long_make_directory(std::string_view path) {
    using namespace detail;
    if (!long_names_available()) return fail(ENOSYS);
    show_screen_before_waiting();
    int error = 0;
    auto loc = resolve(path, true, error, PathNames::long_names);
    if (!loc) return fail(error);
    if (loc->exists) return fail(EEXIST);
    if (host_files::mkdir(host_of(*loc).c_str(), 0777) != 0) return fail(errno);
    return 0;
}

int long_remove_directory(std::string_view path) {
    using namespace detail;
    if (!long_names_available()) return fail(ENOSYS);
    show_screen_before_waiting();
    int error = 0;
    auto loc = resolve(path, false, error, PathNames::long_names);
    if (!loc) return fail(error);
    if (loc->components.empty()) return fail(EACCES);
    const std::string host = host_of(*loc);
    if (!is_host_directory(host)) return fail(host_exists(host) ? ENOTDIR : ENOENT);
    // DOS keeps the drive's current directory, and so the way down to it.
    const Kernel& k = kernel();
    const auto& cwd = k.drives[static_cast<size_t>(loc->drive)].cwd;
    const auto& gone = loc->components;
    if (cwd.size() >= gone.size() && std::equal(gone.begin(), gone.end(), cwd.begin())) return fail(EBUSY);
    if (host_files::rmdir(host.c_str()) != 0) return fail(errno);
    return 0;
}

int long_path_form(std::string_view path, PathForm form, std::string& out) {
    using namespace detail;
    out.clear();
    if (!long_names_available()) return fail(ENOSYS);
    int error = 0;
    auto loc = resolve(path, false, error, PathNames::long_names);
    if (!loc) return fail(error);
    out = dos_path_of(*loc, form == PathForm::long_names ? PathNames::long_names : PathNames::dos);
    return 0;
}

}  // namespace pc::dos
