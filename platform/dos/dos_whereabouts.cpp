/*
 * Keeps a locked note file whose whole content is one directory's path, and works through the
 * notes of runs that have ended. The constructor sets note_ and path_ together, only once the full
 * path is written, so an empty path_ means there is no note to remove. A move hands both over, and
 * drop() gives both up.
 */
#include "platform/dos/dos_whereabouts.h"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/dos/dos_scratch.h"
#include "platform/host/host_files.h"

namespace pc::dos::detail {

Whereabouts::Whereabouts(const std::string& directory) {
    const std::vector<std::string> spares = spare_directories();
    if (spares.empty() || std::find(spares.begin(), spares.end(), directory) != spares.end()) return;
    const std::string path = in_directory(spares.front(), scratch_stem() + std::string(whereabouts_extension));
    int error = 0;
    UniqueFd note = create_locked(path, 0600, error);
    if (!note) return;
    // A help to the next start, not part of the work: written outside the
    // counted calls that tests make fail, and given up on any trouble.
    ssize_t written = 0;
    do {
        written = host_files::pwrite(note.get(), directory.data(), directory.size(), 0);
    } while (written < 0 && errno == EINTR);
    // A cut-off path could name a different directory, so a short write counts as a failure.
    if (written != static_cast<ssize_t>(directory.size())) {
        host_files::unlink(path.c_str());
        return;
    }
    note_ = std::move(note);
    path_ = path;
}

Whereabouts::~Whereabouts() { drop(); }

// A moved-from string need not be empty, so path_ is emptied explicitly; otherwise the source's
// destructor could unlink the note that now belongs here.
Whereabouts::Whereabouts(Whereabouts&& other) noexcept
    : note_(std::move(other.note_)), path_(std::exchange(other.path_, {})) {}

Whereabouts& Whereabouts::operator=(Whereabouts&& other) noexcept {
    if (this != &other) {
        drop();
        note_ = std::move(other.note_);
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void Whereabouts::drop() {
    if (!path_.empty()) host_files::unlink(path_.c_str());
    path_.clear();
    note_ = UniqueFd();
}

void clear_noted_directories(const std::string& spare, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!name.ends_with(whereabouts_extension)) continue;
        const std::string path = in_directory(spare, name);
        UniqueFd note = open_scratch_for_check(path);
        // A live run holds its note's lock.
        if (!note || host_files::flock(note.get(), LOCK_EX | LOCK_NB) != 0) continue;
        const std::string directory = read_record(path);
        if (!directory.empty() && is_host_directory(directory)) remove_stale_in(directory);
        // The note goes only after its directory has been cleared, so a kill in between leaves it
        // for a later start.
        if (names_file(path, note.get())) host_files::unlink(path.c_str());
    }
}

}  // namespace pc::dos::detail
