#pragma once
// Which directory readings may be used again. Every DOS call that names a path
// reads the directories along it for their 8.3 names, so a program's start
// reads the same few directories many times over. A reading is kept only where
// a later change to the directory must give it another change time: on the
// host's own disk file systems (nanosecond stamps from the kernel's clock), and
// when the change time it saw lies before the clock's tick at which the
// reading began, so that no change in that same tick can go unseen. Elsewhere
// (FAT's two-second stamps, network and user-space file systems, whose stamps
// come from another clock) every call reads the directory afresh.
#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"

namespace pc::dos::detail {

// What a reading of a directory saw: its identity and change time.
struct ListingStamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
};

ListingStamp listing_stamp_of(const struct stat& st);

// Whether a reading that began at began and saw stamp before and after it, on
// a file system of kind filesystem_magic, may be used again while the stamp is
// unchanged.
bool may_keep_listing(const ListingStamp& before, const ListingStamp& after, const timespec& began,
                      long filesystem_magic);

// A reading of a directory: its host names and, once asked for, their DOS
// names.
struct KeptListing {
    bool stamped = false;  // the stamp is known (always, for a kept one)
    ListingStamp stamp;
    std::vector<std::string> names;
    std::optional<std::vector<NamedEntry>> entries;
};

// The kept reading of a directory whose stamp is still the one it had; null
// when there is none.
KeptListing* kept_listing(const ListingStamp& now);
// Keeps a reading; the kept one.
KeptListing& keep_listing(KeptListing listing);

}  // namespace pc::dos::detail
