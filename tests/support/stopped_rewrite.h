#pragma once
// A real child process caught in the middle of a rewrite in place: it replaces
// a hard-linked file through the platform's file replacement and stops itself
// (SIGSTOP) at a chosen call, so that a test can send it a signal from outside at
// a moment it knows, without waiting on any clock.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos_faults.h"

namespace testing_support {

// Forks a child that replaces the DOS path target by content (written in one
// piece) and stops at the n-th call of kind. The child's pid while it is
// stopped; -1 when it ended before (it was then waited for).
pid_t stopped_replacement(const std::string& target, const std::string& content, pc::dos::FileFault kind, int n);

// The first such stop at a write at which the host file holds neither
// old_bytes nor new_bytes: the rewrite is half done. Children stopped before or
// after are let go on and waited for, the file given its old bytes back in its
// own inode. -1 when no stop falls in the rewrite.
pid_t stopped_mid_rewrite(const std::string& target, const std::filesystem::path& file, const std::string& old_bytes,
                          const std::string& new_bytes);

// Sends the stopped child signal, then SIGCONT, and waits for its end: the wait
// status.
int signal_and_wait(pid_t child, int signal);

// A text of length bytes that differs from every other seed's at every byte.
std::string pattern_bytes(size_t length, char seed);

}  // namespace testing_support
