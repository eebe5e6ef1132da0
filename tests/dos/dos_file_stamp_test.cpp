// Telling an unchanged file from a changed or another one, and putting what was
// written on the disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/dos/dos_file_stamp.h"
#include "platform/dos/dos_flush.h"
#include "tests/dos/dos_fixture.h"

namespace {

namespace fs = std::filesystem;
using pc::dos::File;
using pc::dos::file_stamp;
using pc::dos::FileStamp;

class DosFileStamp : public ::testing::Test {
protected:
    // The ten bytes written here are the size the tests expect, and the file exists before the
    // boot.
    void SetUp() override {
        disk.file("PIC.GIF", "0123456789");
        dos_testing::boot_on(disk);
    }
    std::optional<FileStamp> stamp_of(const char* path) { return file_stamp(File::open(path, "rb")); }
    testing_support::TempDir disk;
};

// A stamp describes the host file and not the path used: a full path, a lower-case relative name
// and a hard link, which shares the inode, all compare equal.
TEST_F(DosFileStamp, TheSameFileThroughAnyNameOrOpening) {
    const std::optional<FileStamp> first = stamp_of("C:\\PIC.GIF");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 10);
    EXPECT_EQ(stamp_of("pic.gif"), first);
    fs::create_hard_link(disk.path() / "PIC.GIF", disk.path() / "LINK.GIF");
    EXPECT_EQ(stamp_of("C:\\LINK.GIF"), first);
}

TEST_F(DosFileStamp, AChangedOrReplacedFileDiffers) {
    const std::optional<FileStamp> before = stamp_of("PIC.GIF");
    ASSERT_TRUE(before);
    // Same size, same time put back: only the identity can tell a copy.
    disk.file("COPY.GIF", "0123456789");
    // The time has to be copied before the rename, while the original is still there to read it
    // from. Both files exist side by side until then, so their inodes differ.
    fs::last_write_time(disk.path() / "COPY.GIF", fs::last_write_time(disk.path() / "PIC.GIF"));
    fs::rename(disk.path() / "COPY.GIF", disk.path() / "PIC.GIF");
    const std::optional<FileStamp> copy = stamp_of("PIC.GIF");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, before);
    EXPECT_EQ(copy->size, before->size);
    EXPECT_EQ(copy->modified_ns, before->modified_ns);

    File f = File::open("PIC.GIF", "ab");
    dos_testing::put(f, "x");
    // Taken while the file is still open, the stamp must already count the appended byte: 10 + 1 =
    // 11. Appending keeps the inode, unlike the replacement above.
    const std::optional<FileStamp> grown = file_stamp(f);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->size, 11);
    EXPECT_EQ(grown->inode, copy->inode);
}

// A missing stamp is an empty optional, so callers must test it before reading its fields.
TEST_F(DosFileStamp, DevicesAndClosedFilesHaveNone) {
    EXPECT_FALSE(stamp_of("NUL"));
    EXPECT_FALSE(file_stamp(File{}));
}

TEST_F(DosFileStamp, FlushToDisk) {
    File f = File::open("PIC.GIF", "r+b");
    dos_testing::put(f, "abc");
    EXPECT_EQ(pc::dos::flush_to_disk(f), 0);
    // A device has nothing to put on the disk, which counts as success. A file that was never
    // opened fails with EBADF and also keeps that as its own error.
    File nul = File::open("NUL", "wb");
    EXPECT_EQ(pc::dos::flush_to_disk(nul), 0);
    File closed;
    EXPECT_EQ(pc::dos::flush_to_disk(closed), EBADF);
    EXPECT_EQ(closed.error(), EBADF);
}

}  // namespace
