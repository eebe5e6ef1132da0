// Replacing a file in one step, and the faults tests can inject into the file layer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/dos/dos_fixture.h"

namespace {

using pc::dos::File;
using pc::dos::FileFault;

// These tests move one file over another by DOS paths, and make chosen file calls fail to see what
// is left on the host disk. A planned fault names a kind of call, which call of that kind is to
// fail, counted from the planning, and the error to report; it fires once. Plans do not belong to
// the fixture, so TearDown drops what a test has left unused.
class DosReplace : public ::testing::Test {
protected:
    void SetUp() override {
        disk.file("PIC.GIF", "old picture");
        disk.file("NEW.TMP", "new picture");
        disk.file("Long Name.gif", "long old");
        disk.dir("PICS");
        dos_testing::boot_on(disk);
    }
    void TearDown() override { pc::dos::clear_file_faults(); }
    testing_support::TempDir disk;
};

TEST_F(DosReplace, MovesOverAnExistingFileAndKeepsItsHostName) {
    EXPECT_EQ(pc::dos::replace_file("C:NEW.TMP", "C:PIC.GIF"), 0);
    EXPECT_EQ(testing_support::file_contents(disk.path() / "PIC.GIF"), "new picture");
    EXPECT_FALSE(std::filesystem::exists(disk.path() / "NEW.TMP"));

    // Through its alias the long host name is the one replaced.
    disk.file("B.TMP", "long new");
    // The alias must be looked up in the target's directory before the move.
    EXPECT_EQ(pc::dos::replace_file("C:\\B.TMP", "C:\\LONGNA~1.GIF"), 0);
    EXPECT_EQ(testing_support::file_contents(disk.path() / "Long Name.gif"), "long new");
    EXPECT_FALSE(std::filesystem::exists(disk.path() / "B.TMP"));
    // A move that took the alias literally would have left a second file under that name.
    EXPECT_FALSE(std::filesystem::exists(disk.path() / "LONGNA~1.GIF"));
}

TEST_F(DosReplace, KeepsThePermissionsOfTheReplacedFile) {
    std::filesystem::permissions(disk.path() / "PIC.GIF", std::filesystem::perms(0640));
    // The two modes differ, so the result shows whose mode was kept: 0640 from the old file, not
    // 0666 from the new one.
    std::filesystem::permissions(disk.path() / "NEW.TMP", std::filesystem::perms(0666));
    ASSERT_EQ(pc::dos::replace_file("C:NEW.TMP", "C:PIC.GIF"), 0);
    EXPECT_EQ(std::filesystem::status(disk.path() / "PIC.GIF").permissions(), std::filesystem::perms(0640));
}

TEST_F(DosReplace, CreatesAMissingTargetAndRefusesWhatItCannotDo) {
    // This uses up NEW.TMP, so the refusals below work with PIC.GIF, which is still untouched.
    EXPECT_EQ(pc::dos::replace_file("C:NEW.TMP", "C:\\PICS\\FRESH.GIF"), 0);
    EXPECT_EQ(testing_support::file_contents(disk.path() / "PICS" / "FRESH.GIF"), "new picture");

    struct Case {
        const char* from;
        const char* to;
        int error;
    };
    // A device name is refused on either side, and a directory cannot serve as the source.
    const Case cases[] = {
        {"C:GONE.TMP", "C:PIC.GIF", ENOENT},
        {"C:PIC.GIF", "C:\\NODIR\\X.GIF", ENOENT},
        {"C:PIC.GIF", "C:NUL", EACCES},
        {"C:LPT1", "C:PIC.GIF", EACCES},
        {"C:PICS", "C:PIC.GIF", EISDIR},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pc::dos::replace_file(c.from, c.to), c.error) << c.from << " -> " << c.to;
        EXPECT_EQ(pc::dos::last_error(), c.error);
    }
    // PIC.GIF was the source in some cases and the target in others, so its old content shows that
    // it was neither moved away nor overwritten.
    EXPECT_EQ(testing_support::file_contents(disk.path() / "PIC.GIF"), "old picture");
}

TEST_F(DosReplace, InjectedRenameFaultsLeaveBothFilesAndFireOnce) {
    // Renaming and replacing share one count, so the rename below is call 1 and the replacement is
    // call 2.
    pc::dos::inject_file_fault(FileFault::rename, 2, ENOSPC);
    disk.file("A.TMP", "a");
    EXPECT_EQ(pc::dos::rename_file("C:A.TMP", "C:B.TMP"), 0);  // the first call passes
    EXPECT_EQ(pc::dos::replace_file("C:NEW.TMP", "C:PIC.GIF"), ENOSPC);
    EXPECT_EQ(testing_support::file_contents(disk.path() / "PIC.GIF"), "old picture");
    EXPECT_EQ(testing_support::file_contents(disk.path() / "NEW.TMP"), "new picture");
    // The same call now works: the fault is spent, and the failed try left its source in place.
    EXPECT_EQ(pc::dos::replace_file("C:NEW.TMP", "C:PIC.GIF"), 0);
}

TEST_F(DosReplace, InjectedFaultsOfEveryKind) {
    // Opens for reading are not counted as opens for writing.
    pc::dos::inject_file_fault(FileFault::open_for_writing, 1, EROFS);
    EXPECT_TRUE(File::open("C:PIC.GIF", "rb").is_open());
    // The read above did not count, so this is the first open for writing and meets the fault,
    // before any file is made on the disk.
    File failed = File::open("C:OUT.BIN", "wb");
    EXPECT_FALSE(failed.is_open());
    EXPECT_EQ(failed.error(), EROFS);
    EXPECT_FALSE(std::filesystem::exists(disk.path() / "OUT.BIN"));

    // A failing write is short: half the data reaches the disk.
    pc::dos::inject_file_fault(FileFault::write, 2, ENOSPC);
    File out = File::open("C:OUT.BIN", "wb");
    ASSERT_TRUE(out.is_open());
    EXPECT_EQ(dos_testing::put(out, "abcd"), 4u);
    // The second write meets the fault: of six bytes three are written, "efg".
    EXPECT_EQ(dos_testing::put(out, "efghij"), 3u);
    EXPECT_EQ(out.error(), ENOSPC);
    // A failed write does not end the file's use; the next one goes on after the bytes that got
    // through.
    EXPECT_EQ(dos_testing::put(out, "k"), 1u);

    pc::dos::inject_file_fault(FileFault::close, 1, EIO);
    // Close reports the failure, yet the file counts as closed afterwards.
    EXPECT_FALSE(out.close());
    EXPECT_EQ(out.error(), EIO);
    EXPECT_FALSE(out.is_open());
    // The content is 4 + 3 + 1 bytes: "abcd", "efg" and "k". The failed close took none of them
    // away.
    EXPECT_EQ(testing_support::file_contents(disk.path() / "OUT.BIN"), "abcdefgk");
}

TEST_F(DosReplace, ClearingAndBootingForgetPlannedFaults) {
    pc::dos::inject_file_fault(FileFault::open_for_writing, 1, EROFS);
    pc::dos::clear_file_faults();
    EXPECT_TRUE(File::open("C:OUT.BIN", "wb").is_open());

    pc::dos::inject_file_fault(FileFault::open_for_writing, 1, EROFS);
    // Booting must drop the plan as well, or the open below, the first for writing, would fail
    // with EROFS.
    dos_testing::boot_on(disk);
    EXPECT_TRUE(File::open("C:OUT.BIN", "wb").is_open());
}

}  // namespace
