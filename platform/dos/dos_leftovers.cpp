// What killed or failed replacements left: temporaries and unfinished copies
// whose writer is gone, which a later run removes, and finished copies of files
// rewritten in place, which are only ever reported.
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_scratch.h"

namespace pc::dos {

void remove_stale_temporaries(std::string_view directory) {
    using namespace detail;
    std::string path(directory);
    if (path.empty() || path.back() == '\\' || path.back() == '/' || path.back() == ':') path += '.';
    int error = 0;
    auto location = resolve(path, false, error);
    if (!location) return;
    const std::string host = host_of(*location);
    if (is_host_directory(host)) remove_stale_in(host);
}

void remove_leftovers_of_dead_runs() {
    for (const std::string& directory : detail::spare_directories()) detail::remove_stale_in(directory);
    // The current directory of the default drive: where the program started.
    remove_stale_temporaries("");
}

std::vector<LeftoverBackup> leftover_backups() {
    using namespace detail;
    std::vector<LeftoverBackup> found;
    for (const std::string& directory : spare_directories()) {
        for (const std::string& name : scratch_names(directory, backup_extension)) {
            const std::string copy = in_directory(directory, name);
            UniqueFd fd = open_scratch_for_check(copy);
            if (!fd || !lock_is_free(fd.get())) continue;
            const std::string record =
                copy.substr(0, copy.size() - backup_extension.size()) + std::string(record_extension);
            // The record comes only after the copy is whole: without it the
            // copy is unfinished and the file it was of never touched.
            std::string original = read_record(record);
            if (!original.empty()) found.push_back({copy, std::move(original)});
        }
    }
    return found;
}

}  // namespace pc::dos
