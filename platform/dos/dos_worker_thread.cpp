#include "platform/dos/dos_worker_thread.h"

#include <utility>

#include "platform/host/signals.h"

namespace pc::dos {

std::thread start_worker_thread(std::function<void()> body) {
    // The thread inherits the blocked signals and keeps them for its life.
    const pc::signals::BlockedInThisThread no_signals;
    return std::thread(std::move(body));
}

}  // namespace pc::dos
