/*
 * Keeps a fixed table of descriptors and paths that a termination hook walks to unlink files.
 * Constructing an object claims a free slot, fills it, then arms it; cancel, which the destructor
 * and move assignment also run, undoes this in reverse. The descriptor is borrowed, so cancel must
 * come before the holder closes it.
 */
#include "platform/dos/dos_removal_on_signal.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

#include "platform/host/host_files.h"
#include "platform/host/signals.h"

namespace pc::dos::detail {

namespace {

// The handler may neither allocate nor lock: the paths lie ready in fixed slots,
// and a slot is the handler's to read only once its path is whole.
struct Slot {
    std::atomic<bool> armed{false};
    int fd = -1;
    char path[PATH_MAX] = {};
};
constexpr size_t slot_count = 8;
std::array<Slot, slot_count> slots;
std::atomic_flag taken[slot_count] = {};
std::atomic<bool> hook_set{false};

void remove_armed(int) {
    for (Slot& s : slots) {
        if (!s.armed.load()) continue;
        struct stat held {}, named {};
        // The open descriptor keeps the inode number from being reused, so equal device and inode
        // mean the same file.
        if (host_files::fstat(s.fd, &held) == 0 && host_files::lstat(s.path, &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            host_files::unlink(s.path);
    }
}

}  // namespace

RemovalOnSignal::RemovalOnSignal(int fd, const std::string& host_path) {
    // A path of PATH_MAX - 1 bytes just fits with its terminator.
    if (fd < 0 || host_path.size() >= PATH_MAX) return;
    for (size_t i = 0; i < slot_count; ++i) {
        if (taken[i].test_and_set()) continue;
        Slot& s = slots[i];
        s.fd = fd;
        std::memcpy(s.path, host_path.c_str(), host_path.size() + 1);
        s.armed.store(true);
        slot_ = static_cast<int>(i);
        if (!hook_set.exchange(true)) pc::signals::set_termination_hook(remove_armed);
        return;
    }
}

RemovalOnSignal::~RemovalOnSignal() { cancel(); }

RemovalOnSignal::RemovalOnSignal(RemovalOnSignal&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

RemovalOnSignal& RemovalOnSignal::operator=(RemovalOnSignal&& other) noexcept {
    if (this != &other) {
        cancel();
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

void RemovalOnSignal::cancel() {
    if (slot_ < 0) return;
    const auto i = static_cast<size_t>(slot_);
    slots[i].armed.store(false);
    slots[i].fd = -1;
    // Freed last: a constructor claiming the slot sooner could have its new fd overwritten by the
    // -1 above.
    taken[i].clear();
    slot_ = -1;
}

}  // namespace pc::dos::detail
