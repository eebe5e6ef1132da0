// The drive table: default drive, current directories, the program's own path,
// directories handed down by a parent, and the version call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_version.h"
#include "tests/dos/dos_fixture.h"

namespace {

using dos_testing::current_dir;
using dos_testing::profile_with;

// Boots the emulated DOS again and again with different drive profiles, start directories and
// program paths, then reads back the drive table that each boot built. The fixture's temporary
// directory plays the host disk, and the profiles map letters to places inside it. Drive numbers
// come in two forms: default_drive() counts from 0, so C is 2, while current_dir() and
// drive_state() count from 1, so C is 3. The last test needs no disk and checks the registers of
// the version call.
class DosDrives : public ::testing::Test {
protected:
    // An empty argument is handled apart because joining a path with an empty one would leave a
    // trailing separator.
    std::string at(const std::string& relative) const {
        return relative.empty() ? disk.path().string() : (disk.path() / relative).string();
    }
    // The environment belongs to the whole process, so a value left set would reach the boots of
    // later tests.
    void TearDown() override { unsetenv(pc::dos::detail::inherited_directories_variable); }
    testing_support::TempDir disk;
};

TEST_F(DosDrives, DefaultDriveAndCurrentDirectories) {
    disk.dir("media/usb/pics");
    disk.dir("other");
    struct Case {
        const char* what;
        std::vector<pc::DriveMapping> drives;
        const char* start;
        int default_drive;
        const char* c_dir;
        const char* d_dir;
    };
    // In the first row the start lies under both roots; D's root is the deeper one, so D becomes
    // the default (3), yet C also gets its own view of the same directory. In the fourth row E is
    // listed first but D wins: "first" goes by letter, not by list order.
    const std::vector<Case> cases = {
        {"the closest drive wins",
         {{'C', at("")}, {'D', at("media/usb")}}, "media/usb/pics", 3, "MEDIA\\USB\\PICS", "PICS"},
        {"C wins a tie", {{'A', at("")}, {'C', at("")}, {'D', at("")}}, "other", 2, "OTHER", "OTHER"},
        {"outside every drive: C at its root", {{'C', at("media")}, {'D', at("other")}}, "", 2, "", ""},
        {"without C the first mapped drive", {{'E', at("media")}, {'D', at("other")}}, "", 3, "<none>", ""},
        {"lower-case letters count", {{'c', at("")}, {'d', at("other")}}, "other", 3, "OTHER", ""},
        {"a missing host directory has no current directory",
         {{'C', at("")}, {'D', at("gone")}}, "", 2, "", "<none>"},
    };
    for (const auto& c : cases) {
        pc::dos::boot(profile_with(c.drives), at(c.start), at("media/pictra"));
        EXPECT_EQ(pc::dos::default_drive(), c.default_drive) << c.what;
        EXPECT_EQ(current_dir(3), c.c_dir) << c.what;
        EXPECT_EQ(current_dir(4), c.d_dir) << c.what;
        // Drive 0 stands for the default drive, and the + 1 turns the count from 0 into the count
        // from 1.
        EXPECT_EQ(current_dir(0), current_dir(pc::dos::default_drive() + 1)) << c.what;
    }
    // 27 is one past Z.
    EXPECT_EQ(current_dir(27), "<none>");
    EXPECT_EQ(current_dir(-1), "<none>");
    // Why D: of the last case has no current directory: its host directory is missing.
    EXPECT_EQ(pc::dos::drive_state(4).loss, pc::dos::DriveLoss::directory_missing);
    // The configured root is kept although the directory is gone; a letter that was never mapped
    // has an empty one.
    EXPECT_EQ(pc::dos::drive_state(4).host_root, at("gone"));
    EXPECT_EQ(pc::dos::drive_state(3).loss, pc::dos::DriveLoss::none);
    EXPECT_EQ(pc::dos::drive_state(5).loss, pc::dos::DriveLoss::no_drive);
    EXPECT_EQ(pc::dos::drive_state(5).host_root, "");
}

TEST_F(DosDrives, EmptyDriveListMapsTheHostRootAsC) {
    disk.dir("Work");
    pc::MachineProfile without_volumes;
    // An empty mount table keeps the volumes of the machine running the test out of the result.
    without_volumes.mounts = "/dev/null";
    pc::dos::boot(without_volumes, at("Work"), at("pictra"));
    EXPECT_EQ(pc::dos::default_drive(), 2);
    EXPECT_EQ(pc::dos::host_path("C:\\"), "/");
    // Without a backslash after the colon the name is resolved from C's current directory, here
    // the start directory.
    EXPECT_EQ(pc::dos::host_path("C:x.gif"), at("Work/x.gif"));
    EXPECT_EQ(current_dir(4), "<none>");
}

TEST_F(DosDrives, ProgramPathAndDirectory) {
    disk.file("Work/Bin/pictra", "");
    pc::dos::boot(profile_with({{'C', at("")}}), at(""), at("Work/Bin/pictra"));
    EXPECT_EQ(pc::dos::program_path(), "C:\\WORK\\BIN\\PICTRA");
    // The trailing backslash lets a file name be appended directly.
    EXPECT_EQ(pc::dos::program_directory(), "C:\\WORK\\BIN\\");
}

TEST_F(DosDrives, AProgramOutsideEveryDriveGetsTheHighestFreeLetter) {
    disk.dir("data");
    disk.file("bin/pictra", "");
    pc::dos::boot(profile_with({{'C', at("data")}}), at("data"), at("bin/pictra"));
    // The program's own directory becomes the root of the added drive, so no "BIN" appears in the
    // path.
    EXPECT_EQ(pc::dos::program_path(), "Z:\\PICTRA");
    EXPECT_EQ(pc::dos::program_directory(), "Z:\\");
    EXPECT_EQ(pc::dos::host_path(pc::dos::program_path()), at("bin/pictra"));
    EXPECT_EQ(pc::dos::default_drive(), 2);

    pc::dos::boot(profile_with({{'C', at("data")}, {'Z', at("data")}}), at("data"), at("bin/pictra"));
    EXPECT_EQ(pc::dos::program_path(), "Y:\\PICTRA");
}

TEST_F(DosDrives, CurrentDirectoriesHandedDownByTheParent) {
    disk.dir("Work/Pics");
    disk.dir("odd;name%25");
    disk.dir("usb");
    auto profile = profile_with({{'C', at("")}, {'D', at("usb")}});
    pc::dos::boot(profile, at(""), at("pictra"));
    ASSERT_EQ(pc::dos::change_directory("C:\\WORK\\PICS"), 0);
    std::string handed_down = pc::dos::detail::inherited_directories();

    setenv(pc::dos::detail::inherited_directories_variable, handed_down.c_str(), 1);
    pc::dos::boot(profile, at("usb"), at("pictra"));
    // The start directory usb also lies under C, so without the handed-down entry this would be
    // USB.
    EXPECT_EQ(current_dir(3), "WORK\\PICS");
    EXPECT_EQ(current_dir(4), "");
    EXPECT_EQ(pc::dos::default_drive(), 3);

    // A path with the separator and the escape character in it survives.
    ASSERT_EQ(pc::dos::change_directory("C:\\"), 0);
    // The semicolon in this name is also what separates the entries of the handed-down string.
    std::string odd_dos = *pc::dos::dos_path(at("odd;name%25"));
    ASSERT_EQ(pc::dos::change_directory(odd_dos), 0);
    setenv(pc::dos::detail::inherited_directories_variable, pc::dos::detail::inherited_directories().c_str(), 1);
    pc::dos::boot(profile, at(""), at("pictra"));
    EXPECT_EQ(pc::dos::host_path("C:X.GIF"), at("odd;name%25/X.GIF"));

    // Entries for other drives, outside a drive or of missing directories are
    // ignored.
    std::string foreign = "C=/nonexistent/dir;D=" + at("Work") + ";Q=" + at("") + ";garbage;";
    setenv(pc::dos::detail::inherited_directories_variable, foreign.c_str(), 1);
    pc::dos::boot(profile, at("Work"), at("pictra"));
    // C's entry is dropped, so C falls back to the start directory; D does not contain the start
    // and stays at its root.
    EXPECT_EQ(current_dir(3), "WORK");
    EXPECT_EQ(current_dir(4), "");
}

TEST(DosVersion, Function30h) {
    struct Case {
        int major, minor, oem;
        uint8_t al_in;
        uint16_t ax, bx;
    };
    // AL returns the major and AH the minor version: 6.22 gives 0x1606, as 22 is 0x16. With AL 0
    // on entry BH returns the OEM number; with AL 1 it does not, hence 0 in the third row.
    const std::vector<Case> cases = {
        {6, 22, 0, 0, 0x1606, 0x0000},
        {7, 10, 0xFD, 0, 0x0A07, 0xFD00},
        {7, 10, 0xFD, 1, 0x0A07, 0x0000},
        {10, 0, 0, 0, 0x000A, 0x0000},
    };
    for (const auto& c : cases) {
        pc::MachineProfile p;
        p.dos_major = c.major;
        p.dos_minor = c.minor;
        p.oem = c.oem;
        pc::dos::boot(p, "/", "/pictra");
        pc::Regs r;
        r.ax = static_cast<uint16_t>(0x3000 | c.al_in);
        // BX and CX start nonzero so that the expected zeros prove the call wrote them.
        r.bx = 0xFFFF;
        r.cx = 0xFFFF;
        pc::dos::int21_30(r);
        EXPECT_EQ(r.ax, c.ax) << c.major << "." << c.minor;
        EXPECT_EQ(r.bx, c.bx) << c.major << "." << c.minor;
        EXPECT_EQ(r.cx, 0) << c.major << "." << c.minor;
    }
}

}  // namespace
