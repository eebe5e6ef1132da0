// Drives of removable volumes: without a drive list, C: is the host root and the
// volumes a mount table shows in the places for removable media follow as D:,
// E:, ..., for as long as they are mounted. The tests' tables name temporary
// directories and set mountroot= to the directory holding their media/ and
// run/media/ places.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bios/multiplex.h"
#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_mount_table.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_programs.h"
#include "platform/dos/dos_search.h"
#include "platform/dos/dos_state.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/fifo.h"

namespace {

using dos_testing::current_dir;

class DosVolumes : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv(pc::dos::detail::inherited_volumes_variable);
        unsetenv(pc::dos::detail::inherited_directories_variable);
    }

    std::string root() const { return disk.path().string(); }

    // Writes the table: in each line "@" stands for the root of the test's places.
    void write_table(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) {
            for (char c : line) {
                if (c == '@') text += root();
                else text += c;
            }
            text += '\n';
        }
        // Put in place by a rename, as a change of the same size within the
        // file system's time step would not show otherwise.
        const std::filesystem::path fresh = table.string() + ".new";
        std::ofstream(fresh) << text;
        std::filesystem::rename(fresh, table);
    }

    pc::MachineProfile profile(char cdrom = 0) const {
        pc::MachineProfile p;
        p.mounts = table.string();
        p.mount_root = root();
        p.cdrom = cdrom;
        return p;
    }

    void boot(const pc::MachineProfile& p, const std::string& start = "") {
        pc::dos::boot(p, start.empty() ? root() : root() + "/" + start, root() + "/pictra");
    }

    // The drives with a current directory: those the drive chooser offers
    // besides A: (and B: with two diskettes).
    static std::string drives_with_a_directory() {
        std::string out;
        for (int d = 1; d <= 26; ++d)
            if (current_dir(d) != "<none>") out += static_cast<char>('A' + d - 1);
        return out;
    }

    static std::string root_of(char letter) {
        return pc::dos::host_path(std::string(1, letter) + ":\\").value_or("<none>");
    }

    testing_support::TempDir disk;
    testing_support::TempDir elsewhere;
    std::filesystem::path table = elsewhere.path() / "mounts";
};

TEST_F(DosVolumes, LettersFromAMountTable) {
    struct Case {
        const char* line;
        const char* place;  // the directory below the root a letter shows
        char letter;        // 0: no drive
    };
    const std::vector<Case> cases = {
        {"/dev/vda1 / ext4 rw,relatime 0 0", nullptr, 0},
        {"proc /proc proc rw 0 0", nullptr, 0},
        {"/dev/vda2 /boot ext4 rw 0 0", nullptr, 0},
        {"tmpfs /run/user/1000 tmpfs rw 0 0", nullptr, 0},
        {"/dev/sdb1 @/media/alice/USB vfat rw,nosuid,nodev 0 0", "media/alice/USB", 'E'},
        {"/dev/mmcblk0p1 @/media/alice/NIKON\\040D70 exfat rw 0 0", "media/alice/NIKON D70", 'D'},
        {"/dev/sdc1 @/run/media/bob/PHOTOS ext4 rw 0 0", "run/media/bob/PHOTOS", 'H'},
        {"/dev/sdc2\t@/run/media/bob/BACKUP\tntfs3\trw\t0\t0", "run/media/bob/BACKUP", 'G'},
        {"/dev/sr0 @/media/cdrom iso9660 ro 0 0", "media/cdrom", 'F'},
        {"tmpfs @/media/alice/RAM tmpfs rw 0 0", "media/alice/RAM", 0},
        {"systemd-1 @/media/alice/AUTO autofs rw 0 0", "media/alice/AUTO", 0},
        {"/dev/sdd1 @/mnt/usb vfat rw 0 0", "mnt/usb", 0},
        {"/dev/sdd2 @/media/alice/USB/inner/deeper vfat rw 0 0", "media/alice/USB/inner/deeper", 0},
        {"/dev/sdd3 @/run/media/bob vfat rw 0 0", "run/media/bob", 0},
        // Malformed lines.
        {"garbage", nullptr, 0},
        {"/dev/sde1 @/media/alice/TWO", "media/alice/TWO", 0},
        {"/dev/sde2 @/media/alice/BAD\\09 vfat rw 0 0", "media/alice/BAD", 0},
        {"/dev/sde3 @/media/alice/NUL\\000 vfat rw 0 0", "media/alice/NUL", 0},
        {"/dev/sde4 @/media/alice/../../media/x vfat rw 0 0", "media/x", 0},
        {"/dev/sde5 media/alice/REL vfat rw 0 0", "media/alice/REL", 0},
    };
    std::vector<std::string> lines;
    for (const auto& c : cases) {
        if (c.place) disk.dir(c.place);
        lines.emplace_back(c.line);
    }
    disk.dir("media/alice/NIKON D70/DCIM");
    write_table(lines);
    boot(profile());

    EXPECT_EQ(drives_with_a_directory(), "CDEFGH");
    EXPECT_EQ(root_of('C'), "/");
    for (const auto& c : cases) {
        if (c.letter) {
            EXPECT_EQ(root_of(c.letter), root() + "/" + c.place) << c.line;
        }
    }
    EXPECT_EQ(pc::dos::dos_path(root() + "/media/alice/NIKON D70/DCIM"), "D:\\DCIM") << "a path on a volume";
    EXPECT_EQ(pc::dos::optical_drives(), std::vector<int>{5});
    pc::Regs r;
    r.ax = 0x1500;
    pc::int2f(r);
    EXPECT_EQ(r.al(), 0xFF);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 5) << "the disc is the CD-ROM drive F:";
}

TEST_F(DosVolumes, AnUnmountedVolumeIsNoLongerADrive) {
    // The mount points stay as directories after the volumes are gone, as under
    // /mnt: what counts is the table.
    for (const char* place : {"media/me/CARD", "media/me/STICK", "media/me/DISC", "media/me/NEW"}) disk.dir(place);
    disk.file("media/me/STICK/PIC.GIF", "GIF89a");
    const std::string card = "/dev/sdb1 @/media/me/CARD vfat rw 0 0";
    const std::string stick = "/dev/sdc1 @/media/me/STICK vfat rw 0 0";
    const std::string disc = "/dev/sr0 @/media/me/DISC udf ro 0 0";
    const std::string fresh = "/dev/sdd1 @/media/me/NEW exfat rw 0 0";
    write_table({"/dev/vda1 / ext4 rw 0 0", card, disc, stick});
    boot(profile(), "media/me/STICK");
    ASSERT_EQ(drives_with_a_directory(), "CDEF");
    ASSERT_EQ(pc::dos::default_drive(), 5) << "started on the stick, F:";
    ASSERT_EQ(pc::dos::optical_drives(), std::vector<int>{4});

    write_table({"/dev/vda1 / ext4 rw 0 0", card, disc});
    EXPECT_EQ(drives_with_a_directory(), "CDE");
    EXPECT_EQ(root_of('D'), root() + "/media/me/CARD");
    EXPECT_EQ(root_of('E'), root() + "/media/me/DISC");
    // The current drive is gone: everything on it fails as on a missing directory.
    EXPECT_EQ(pc::dos::default_drive(), 5);
    EXPECT_EQ(current_dir(0), "<none>");
    EXPECT_FALSE(pc::dos::host_path("PIC.GIF"));
    EXPECT_FALSE(pc::dos::File::open("PIC.GIF", "rb"));
    EXPECT_FALSE(pc::dos::File::open("F:\\NEW.GIF", "wb"));
    EXPECT_EQ(pc::dos::change_directory("F:\\"), ENOENT);
    EXPECT_TRUE(dos_testing::search_names("F:\\*.*", pc::dos::attr_directory).empty());
    EXPECT_EQ(pc::dos::dos_path(root() + "/media/me/STICK/PIC.GIF").value_or("").substr(0, 3), "C:\\")
        << "the directory left behind is only on C:";
    // Why the drive is gone, for a program to tell: the volume of its mount point.
    const pc::dos::DriveState gone = pc::dos::drive_state(6);
    EXPECT_EQ(gone.loss, pc::dos::DriveLoss::unmounted);
    EXPECT_EQ(gone.host_root, root() + "/media/me/STICK");
    EXPECT_EQ(pc::dos::drive_state(0).loss, pc::dos::DriveLoss::unmounted) << "the default drive";
    EXPECT_EQ(pc::dos::drive_state(4).loss, pc::dos::DriveLoss::none);
    EXPECT_EQ(pc::dos::drive_state(4).host_root, root() + "/media/me/CARD");
    EXPECT_EQ(pc::dos::drive_state(7).loss, pc::dos::DriveLoss::no_drive) << "G: was never given";
    EXPECT_EQ(pc::dos::drive_state(27).loss, pc::dos::DriveLoss::no_drive);

    // A volume new to the run takes a letter not given yet; the stick coming
    // back finds its own letter again.
    write_table({"/dev/vda1 / ext4 rw 0 0", card, disc, fresh});
    EXPECT_EQ(drives_with_a_directory(), "CDEG");
    EXPECT_EQ(root_of('G'), root() + "/media/me/NEW");
    write_table({"/dev/vda1 / ext4 rw 0 0", card, disc, fresh, stick});
    EXPECT_EQ(drives_with_a_directory(), "CDEFG");
    EXPECT_EQ(root_of('F'), root() + "/media/me/STICK");
    EXPECT_EQ(pc::dos::drive_state(6).loss, pc::dos::DriveLoss::none);
    EXPECT_EQ(pc::dos::host_path("PIC.GIF"), root() + "/media/me/STICK/PIC.GIF");

    // Without its disc there is no CD-ROM drive.
    write_table({"/dev/vda1 / ext4 rw 0 0", card, fresh, stick});
    EXPECT_EQ(drives_with_a_directory(), "CDFG");
    EXPECT_TRUE(pc::dos::optical_drives().empty());
    pc::Regs r;
    r.ax = 0x1500;
    pc::int2f(r);
    EXPECT_EQ(r.bx, 0);
    EXPECT_NE(r.al(), 0xFF);
}

TEST_F(DosVolumes, TheProfilesCdromLetterGoesToTheDisc) {
    for (const char* place : {"media/me/A", "media/me/B", "media/me/DISC"}) disk.dir(place);
    write_table({"/dev/sr0 @/media/me/DISC iso9660 ro 0 0", "/dev/sdb1 @/media/me/A vfat rw 0 0",
                 "/dev/sdc1 @/media/me/B vfat rw 0 0"});
    boot(profile('E'));
    EXPECT_EQ(drives_with_a_directory(), "CDEF");
    EXPECT_EQ(root_of('D'), root() + "/media/me/A");
    EXPECT_EQ(root_of('E'), root() + "/media/me/DISC");
    EXPECT_EQ(root_of('F'), root() + "/media/me/B");
}

TEST_F(DosVolumes, ADriveListIgnoresTheTable) {
    disk.dir("media/me/USB");
    write_table({"/dev/sdb1 @/media/me/USB vfat rw 0 0", "/dev/sr0 @/media/me/DISC iso9660 ro 0 0"});
    pc::MachineProfile p = profile();
    p.drives = {{'C', root()}};
    boot(p);
    EXPECT_EQ(drives_with_a_directory(), "C");
    EXPECT_TRUE(pc::dos::optical_drives().empty());
}

TEST_F(DosVolumes, AChildKnowsTheVolumesByTheParentsLetters) {
    for (const char* place : {"media/me/ONE", "media/me/TWO", "media/me/THREE;%x"}) disk.dir(place);
    const std::string one = "/dev/sdb1 @/media/me/ONE vfat rw 0 0";
    const std::string two = "/dev/sdc1 @/media/me/TWO vfat rw 0 0";
    const std::string three = "/dev/sdd1 @/media/me/THREE;%x vfat rw 0 0";
    write_table({one, two});
    boot(profile());
    write_table({two});
    write_table({two, three});
    ASSERT_EQ(root_of('E'), root() + "/media/me/TWO");
    ASSERT_EQ(root_of('F'), root() + "/media/me/THREE;%x") << "D: stays reserved for ONE";
    setenv(pc::dos::detail::inherited_volumes_variable, pc::dos::detail::inherited_volumes().c_str(), 1);

    // The child reads the table afresh, in which TWO sorts first.
    boot(profile());
    EXPECT_EQ(drives_with_a_directory(), "CEF");
    EXPECT_EQ(root_of('E'), root() + "/media/me/TWO");
    EXPECT_EQ(root_of('F'), root() + "/media/me/THREE;%x");

    // Letters handed down for places that are none are not taken.
    setenv(pc::dos::detail::inherited_volumes_variable, ("D=/etc;E=" + root() + "/media/me/../../etc;Q=x").c_str(), 1);
    boot(profile());
    EXPECT_EQ(root_of('D'), root() + "/media/me/THREE;%x");
    EXPECT_EQ(root_of('E'), root() + "/media/me/TWO");
    EXPECT_EQ(drives_with_a_directory(), "CDE");
}

TEST_F(DosVolumes, TheLettersReachAStartedProgram) {
    disk.dir("media/me/ONE");
    disk.dir("media/me/TWO");
    const auto out = elsewhere.path() / "out.txt";
    const auto child = disk.file("lumarex", "#!/bin/sh\nprintf '%s' \"$PICTRA_DOS_VOLUMES\" > '" + out.string() + "'\n");
    std::filesystem::permissions(child, std::filesystem::perms::owner_all);
    write_table({"/dev/sdb1 @/media/me/ONE vfat rw 0 0", "/dev/sdc1 @/media/me/TWO vfat rw 0 0"});
    // What this program was handed itself is not passed on in its place.
    setenv(pc::dos::detail::inherited_volumes_variable, "D=/media/old/STALE", 1);
    boot(profile());
    write_table({"/dev/sdc1 @/media/me/TWO vfat rw 0 0"});
    const auto result = pc::dos::exec_program("LUMAREX.TSK", {"LUMAREX.TSK"});
    ASSERT_EQ(result.error, 0);
    ASSERT_EQ(result.status, 0);
    std::ifstream in(out);
    std::string handed_down;
    std::getline(in, handed_down);
    EXPECT_EQ(handed_down, "D=" + root() + "/media/me/ONE;E=" + root() + "/media/me/TWO");
}

TEST_F(DosVolumes, ATableThatIsNoFileCostsABoundedRead) {
    const testing_support::Fifo fifo(elsewhere.path() / "pipe", true);
    for (const char* endless : {"/dev/zero", "/nonexistent/mounts"}) {
        table = endless;
        boot(profile());
        EXPECT_EQ(drives_with_a_directory(), "C") << endless;
    }
    table = fifo.path();
    boot(profile());
    EXPECT_EQ(drives_with_a_directory(), "C") << "a pipe nobody writes to";

    // A table past the read limit: the line cut by the limit and all after it
    // are left out, the lines before it count.
    disk.dir("media/me/FIRST");
    disk.dir("media/me/LAST");
    std::string text = "/dev/sdb1 " + root() + "/media/me/FIRST vfat rw 0 0\n";
    const std::string filler = "none /proc/x proc rw 0 0\n";
    while (text.size() < pc::dos::detail::mount_table_read_limit - 20) text += filler;
    text += "/dev/sdc1 " + root() + "/media/me/LAST vfat rw 0 0\n";
    table = elsewhere.path() / "huge";
    std::ofstream(table) << text;
    boot(profile());
    EXPECT_EQ(drives_with_a_directory(), "CD");
    EXPECT_EQ(root_of('D'), root() + "/media/me/FIRST");
}

// A table taken as holding nothing until it changes is read at its change.
TEST_F(DosVolumes, AWatchedTableIsReadOnceItChanges) {
    disk.dir("media/me/STICK");
    write_table({"/dev/sdb1 @/media/me/STICK vfat rw 0 0"});
    pc::dos::detail::MountTable watched(table.string());
    watched.watch_for_changes();
    EXPECT_FALSE(watched.refresh());
    EXPECT_TRUE(watched.volumes().empty());
    write_table({"/dev/sdb1 @/media/me/STICK vfat rw 0 0", "/dev/sdc1 @/media/me/CARD vfat rw 0 0"});
    EXPECT_TRUE(watched.refresh());
    ASSERT_EQ(watched.volumes().size(), 2u);
    EXPECT_EQ(watched.volumes()[1].mount_point, root() + "/media/me/CARD");
    EXPECT_FALSE(watched.refresh());
}

}  // namespace
