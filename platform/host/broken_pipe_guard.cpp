/*
 * Blocks SIGPIPE in the constructing thread and, on destruction, consumes one that became pending
 * meanwhile before restoring the earlier mask.
 */
#include "platform/host/broken_pipe_guard.h"

#include <pthread.h>

#include <ctime>

namespace pc {
namespace {

sigset_t only_sigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

bool sigpipe_pending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

BrokenPipeGuard::BrokenPipeGuard() {
    const sigset_t set = only_sigpipe();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
    // One that was waiting already belongs to someone else's write.
    was_pending_ = sigpipe_pending();
}

BrokenPipeGuard::~BrokenPipeGuard() {
    if (!was_pending_ && sigpipe_pending()) {
        const sigset_t set = only_sigpipe();
        const timespec now{};
        // The zero timeout takes the pending signal without waiting. This must precede restoring
        // the mask, which could deliver it.
        sigtimedwait(&set, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace pc
