// What killed or failed replacements left: temporaries and unfinished copies
// whose writer is gone, which a later run removes, and whole copies of files
// rewritten in place, which the next start puts back or reports.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos/dos_backup.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_leftovers.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_scratch.h"
#include "platform/dos/dos_whereabouts.h"
#include "platform/host/host_files.h"
#include "platform/host/signals.h"

namespace pc::dos {
namespace {

using Outcome = InterruptedRewrite::Outcome;

std::string record_of(const std::string& copy) {
    return copy.substr(0, copy.size() - detail::backup_extension.size()) + std::string(detail::record_extension);
}

// A whole copy and the file it is of: the file is left as the rewrite left it
// when that was whole, old or new; else the old bytes go back.
Outcome settle(int copy, const detail::CopyRecord& record) {
    using namespace detail;
    int error = 0;
    // Nothing may stop the put-back halfway either.
    const pc::signals::HeldTermination held;
    struct stat st {};
    uint64_t sum = 0;
    if (host_files::fstat(copy, &st) != 0 || st.st_size != record.copy_length ||
        !sum_of_range(copy, 0, record.copy_length, sum, error) || sum != record.copy_sum)
        return Outcome::damaged;
    UniqueFd target(host_files::open(record.original.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!target || host_files::fstat(target.get(), &st) != 0) return Outcome::kept;
    // Another file in its place since: the user's, not ours to write over.
    if (!S_ISREG(st.st_mode) || st.st_dev != record.device || st.st_ino != record.inode) return Outcome::kept;
    if (st.st_size == record.old_length && sum_of_range(target.get(), record.at, record.copy_length, sum, error) &&
        sum == record.copy_sum)
        return Outcome::untouched;
    if (st.st_size == record.new_length && sum_of_range(target.get(), record.at, record.new_range(), sum, error) &&
        sum == record.new_sum)
        return Outcome::finished;
    UniqueFd writable(host_files::open(record.original.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (!writable || host_files::fstat(writable.get(), &st) != 0 || st.st_ino != record.inode ||
        st.st_dev != record.device)
        return Outcome::kept;
    return put_back_from(copy, record, writable.get(), error) ? Outcome::put_back : Outcome::kept;
}

}  // namespace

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
    using namespace detail;
    // One reading of each spare directory serves both: the notes of the
    // directories dead runs worked in, and the spare's own stale files.
    for (const std::string& spare : spare_directories()) {
        const std::vector<std::string> names =
            scratch_names(spare, {whereabouts_extension, temporary_extension, backup_extension, record_extension});
        clear_noted_directories(spare, names);
        remove_stale_among(spare, names);
    }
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
            // The record comes only after the copy is whole: without it the
            // copy is unfinished and the file it was of never touched.
            const std::string text = read_record(record_of(copy));
            CopyRecord record;
            const RecordState state = record_state(text, &record);
            if (state == RecordState::whole) found.push_back({copy, record.original});
            if (state == RecordState::legacy) found.push_back({copy, text});
        }
    }
    return found;
}

std::vector<InterruptedRewrite> recover_interrupted_rewrites() {
    using namespace detail;
    std::vector<InterruptedRewrite> done;
    for (const std::string& directory : spare_directories()) {
        for (const std::string& name : scratch_names(directory, backup_extension)) {
            const std::string copy = in_directory(directory, name);
            UniqueFd fd = open_scratch_for_check(copy);
            // Held: its writer lives, or another start is settling it.
            if (!fd || host_files::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !names_file(copy, fd.get())) continue;
            const std::string record_path = record_of(copy);
            const std::string text = read_record(record_path);
            CopyRecord record;
            const RecordState state = record_state(text, &record);
            if (state == RecordState::none || state == RecordState::unfinished) continue;  // stale: goes elsewhere
            InterruptedRewrite found;
            found.original = state == RecordState::whole ? record.original : text;
            // An older program's copy cannot be checked: it is only reported.
            found.outcome = state == RecordState::whole ? settle(fd.get(), record) : Outcome::kept;
            if (found.outcome == Outcome::kept) {
                found.copy = copy;
            } else {
                host_files::unlink(record_path.c_str());
                host_files::unlink(copy.c_str());
                int error = 0;
                flush_directory(directory, error);
            }
            done.push_back(std::move(found));
        }
        // What dead writers left unfinished there is of no use to anyone.
        remove_stale_in(directory);
    }
    return done;
}

}  // namespace pc::dos
