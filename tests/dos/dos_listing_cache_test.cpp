// Directory readings used again: only where no change can go unseen, and every
// change after a reading seen at the next one.
#include <gtest/gtest.h>
#include <linux/magic.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_names.h"
#include "tests/dos/dos_fixture.h"

namespace {

using pc::dos::detail::ListingStamp;
using pc::dos::detail::may_keep_listing;

// Checks when a directory reading may be used again, and that no change is hidden by one. The rule
// is tried first on made-up stamps and file system numbers, without a disk. The other tests read
// real temporary directories, by DOS names through dos_names_in or by host names, and compare the
// lists with what was put there.
TEST(DosListings, KeptOnlyWhereAChangeMustGiveAnotherStamp) {
    // The reading began one nanosecond after the directory's stamp, which is enough to keep it.
    const ListingStamp seen{1, 2, {100, 500}};
    const timespec later{100, 501};
    struct Case {
        const char* what;
        ListingStamp after;
        timespec began;
        long filesystem;
        bool kept;
    };
    // Rows that are refused break one condition at a time: the stamp must be the same after the
    // reading, it must be earlier than the reading's start, and the file system must be one whose
    // stamps can be relied on. In the "changed while it was read" row the start, 503, is later
    // than both stamps, so only their difference refuses it.
    const std::vector<Case> cases = {
        {"unchanged, stamped before the reading's tick, on ext4", seen, later, EXT4_SUPER_MAGIC, true},
        {"the same on tmpfs", seen, later, TMPFS_MAGIC, true},
        {"changed in the very tick the reading began", seen, {100, 500}, EXT4_SUPER_MAGIC, false},
        {"stamped after the reading began (another clock)", seen, {100, 499}, EXT4_SUPER_MAGIC, false},
        {"changed while it was read", {1, 2, {100, 502}}, {100, 503}, EXT4_SUPER_MAGIC, false},
        {"another directory by then", {1, 3, {100, 500}}, later, EXT4_SUPER_MAGIC, false},
        {"FAT, whose stamps are two seconds apart", seen, later, MSDOS_SUPER_MAGIC, false},
        {"NFS, stamped by the server's clock", seen, later, NFS_SUPER_MAGIC, false},
        {"a user-space file system", seen, later, 0x65735546 /* FUSE */, false},
    };
    for (const Case& c : cases) EXPECT_EQ(may_keep_listing(seen, c.after, c.began, c.filesystem), c.kept) << c.what;
}

// A directory that cannot be read gives an empty list, which fails the comparisons below.
std::vector<std::string> dos_names_in(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    auto entries = pc::dos::detail::read_directory(directory.string());
    if (entries)
        for (const auto& e : *entries) names.push_back(e.dos);
    return names;
}

TEST(DosListings, EveryChangeAfterAKeptReadingIsSeenAtTheNext) {
    testing_support::TempDir disk;
    disk.file("pics/a.gif", "x");
    disk.file("pics/long name.gif", "x");
    const auto pics = disk.path() / "pics";
    // Past the clock's tick of its last change, the reading is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    dos_testing::boot_on(disk);
    EXPECT_EQ(dos_names_in(pics), (std::vector<std::string>{"A.GIF", "LONGNA~1.GIF"}));
    // Nothing changed in between, so a second reading must give the same names, kept or not.
    EXPECT_EQ(dos_names_in(pics), (std::vector<std::string>{"A.GIF", "LONGNA~1.GIF"}));

    disk.file("pics/b.gif", "x");
    EXPECT_EQ(dos_names_in(pics), (std::vector<std::string>{"A.GIF", "B.GIF", "LONGNA~1.GIF"}));
    // A rename leaves the number of entries as it was, so the count alone would not show it.
    std::filesystem::rename(pics / "a.gif", pics / "c.gif");
    EXPECT_EQ(dos_names_in(pics), (std::vector<std::string>{"B.GIF", "C.GIF", "LONGNA~1.GIF"}));
    std::filesystem::remove(pics / "b.gif");
    EXPECT_EQ(dos_names_in(pics), (std::vector<std::string>{"C.GIF", "LONGNA~1.GIF"}));
    // The host names alone come from the same readings.
    auto hosts = pc::dos::detail::read_host_names(pics.string());
    ASSERT_TRUE(hosts);
    // Sorted here, so the test does not depend on the order in which host names are given.
    std::sort(hosts->begin(), hosts->end());
    EXPECT_EQ(*hosts, (std::vector<std::string>{"c.gif", "long name.gif"}));
    // A directory put in the place of another is another directory.
    std::filesystem::remove_all(pics);
    // Makes the directory anew under the same path; names of the removed one must not come back.
    disk.file("pics/new.gif", "x");
    EXPECT_EQ(dos_names_in(pics), (std::vector<std::string>{"NEW.GIF"}));
}

// A directory larger than one read of the kernel's records gives every name.
TEST(DosListings, ALargeDirectoryIsReadWhole) {
    testing_support::TempDir disk;
    const auto big = disk.dir("big");
    constexpr int count = 3000;  // some 100 KB of the kernel's records
    // Each stream is a temporary that creates an empty file and closes it at once, so 3000 files
    // are not held open together.
    for (int i = 0; i < count; ++i) std::ofstream(big / ("picture number " + std::to_string(i) + ".gif"));
    dos_testing::boot_on(disk);
    auto names = pc::dos::detail::read_host_names(big.string());
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), static_cast<size_t>(count));
    std::sort(names->begin(), names->end());
    // Equal names are neighbours once sorted. The right count without a repeated name rules out a
    // name lost while another is given twice.
    EXPECT_TRUE(std::adjacent_find(names->begin(), names->end()) == names->end());
    EXPECT_TRUE(std::binary_search(names->begin(), names->end(), "picture number 2999.gif"));
}

}  // namespace
