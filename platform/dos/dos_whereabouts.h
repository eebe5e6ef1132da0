#pragma once
// Where a run keeps a named temporary outside the spare directories (the new
// picture of a conversion waits under a hidden name beside its target). The
// temporary goes with its holder and with a signal that ends the run, but a kill
// leaves it, and only a look at that very directory would find it. So the run
// leaves a note of the directory in the first spare directory, locked for the
// note's life: the next start of any program finds the note of a dead run there
// and clears that directory's stale temporaries (remove_leftovers_of_dead_runs).
#include <string>
#include <vector>

#include "platform/dos/dos_host.h"

namespace pc::dos::detail {

// What a whereabouts note is named with (dos_scratch.h's hidden names).
constexpr std::string_view whereabouts_extension = ".WHR";

class Whereabouts {
public:
    Whereabouts() = default;
    // A note of the host directory; none when it is a spare directory itself
    // (every start clears those) or when no note can be made.
    explicit Whereabouts(const std::string& directory);
    ~Whereabouts();
    Whereabouts(Whereabouts&& other) noexcept;
    Whereabouts& operator=(Whereabouts&& other) noexcept;
    Whereabouts(const Whereabouts&) = delete;
    Whereabouts& operator=(const Whereabouts&) = delete;

private:
    void drop();
    UniqueFd note_;
    std::string path_;
};

// Clears the stale temporaries of every directory a dead run's note names, and
// removes those notes. Notes of live runs are left. The notes are among names,
// scratch names of the spare directory as scratch_names gives them (names of
// other kinds are passed over).
void clear_noted_directories(const std::string& spare, const std::vector<std::string>& names);

}  // namespace pc::dos::detail
