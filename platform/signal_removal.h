#pragma once
// Files that must not outlive the program: when an interrupt, termination,
// hang-up or quit signal ends it, they are removed before the program dies, as
// its own clean-up at exit would have done.
#include <span>
#include <string>

namespace pc::dos {

// Replaces the set of such files by these DOS paths (at most 8); an empty set
// removes none. The host paths are worked out here, so that the signal handler
// has nothing left to do but unlink them. While files are set, this module
// holds the termination hook of pc::signals.
void remove_on_signal(std::span<const std::string> dos_paths);

}  // namespace pc::dos
