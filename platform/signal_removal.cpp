#include "platform/signal_removal.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "platform/dos.h"
#include "platform/signals.h"

namespace pc::dos {
namespace {

constexpr size_t most_files = 8;

// Filled before the handler may look at it: the count is published last, so a
// signal in the middle of an update sees the old files or none, never a half
// written path.
struct RemovalSet {
    std::array<std::array<char, PATH_MAX>, most_files> paths{};
    volatile sig_atomic_t count = 0;
};

RemovalSet removal;

void remove_files(int) {
    for (sig_atomic_t i = 0; i < removal.count; ++i) ::unlink(removal.paths[static_cast<size_t>(i)].data());
}

}  // namespace

void remove_on_signal(std::span<const std::string> dos_paths) {
    removal.count = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    sig_atomic_t n = 0;
    for (const auto& dos : dos_paths.first(std::min(dos_paths.size(), most_files))) {
        auto host = host_path(dos);
        if (!host || host->size() >= PATH_MAX) continue;
        auto& slot = removal.paths[static_cast<size_t>(n)];
        std::memcpy(slot.data(), host->c_str(), host->size() + 1);
        ++n;
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    removal.count = n;
    signals::set_termination_hook(n > 0 ? remove_files : nullptr);
}

}  // namespace pc::dos
