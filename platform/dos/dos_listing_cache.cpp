/*
 * Decides whether a directory reading may serve again, and holds the kept ones in the kernel
 * state, keyed by device and inode. keep_listing does not judge the reading it is given, so
 * may_keep_listing has to be asked first; kept_listing then finds it for as long as the change
 * time stays equal.
 */
#include "platform/dos/dos_listing_cache.h"

#include <linux/magic.h>

#include <algorithm>
#include <array>

#include "platform/dos/dos_state.h"

namespace pc::dos::detail {
namespace {

// The file systems whose change times the kernel stamps itself, to the
// nanosecond, from the clock coarse_wall_clock reads.
constexpr std::array<long, 5> own_stamping_filesystems{EXT4_SUPER_MAGIC, TMPFS_MAGIC, XFS_SUPER_MAGIC,
                                                       BTRFS_SUPER_MAGIC, static_cast<long>(F2FS_SUPER_MAGIC)};

// A long-running shell walks many directories: a few are kept, the latest.
constexpr size_t kept_directories = 64;

bool operator<(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}
bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
bool same_stamp(const ListingStamp& a, const ListingStamp& b) {
    return a.device == b.device && a.inode == b.inode && same_time(a.changed, b.changed);
}

}  // namespace

ListingStamp listing_stamp_of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_ctim}; }

bool may_keep_listing(const ListingStamp& before, const ListingStamp& after, const timespec& began,
                      long filesystem_magic) {
    const bool own_stamps = std::find(own_stamping_filesystems.begin(), own_stamping_filesystems.end(),
                                      filesystem_magic) != own_stamping_filesystems.end();
    // Strictly before: if the reading began in the tick of the last change, a further change in
    // that tick would leave the stamp equal.
    return own_stamps && same_stamp(before, after) && before.changed < began;
}

KeptListing* kept_listing(const ListingStamp& now) {
    auto& kept = kernel().listings;
    auto found = kept.find({now.device, now.inode});
    // An outdated reading stays in the map until keep_listing overwrites it under the same key or
    // clears the map.
    if (found == kept.end() || !same_stamp(found->second.stamp, now)) return nullptr;
    return &found->second;
}

KeptListing& keep_listing(KeptListing listing) {
    auto& kept = kernel().listings;
    const std::pair<uint64_t, uint64_t> key{listing.stamp.device, listing.stamp.inode};
    // A new directory past the limit empties the whole map, which ends the life of pointers and
    // references handed out earlier.
    if (kept.size() >= kept_directories && kept.find(key) == kept.end()) kept.clear();
    return kept[key] = std::move(listing);
}

}  // namespace pc::dos::detail
