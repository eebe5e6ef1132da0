#pragma once
// Writing to a pipe or socket whose reader has gone raises SIGPIPE, which ends
// the program. A print to a FIFO or a CUPS server must report that as a failed
// print instead: while a guard lives, SIGPIPE is held back in this thread, and
// one that the guarded writes raised is taken away before it is let through.
#include <signal.h>

namespace pc {

class BrokenPipeGuard {
public:
    BrokenPipeGuard();
    ~BrokenPipeGuard();
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

private:
    sigset_t previous_{};
    bool was_pending_ = false;
};

}  // namespace pc
