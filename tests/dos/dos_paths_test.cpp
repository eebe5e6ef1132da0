// DOS paths to host paths and back, and the current directory of a drive.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_paths.h"
#include "tests/dos/dos_fixture.h"

namespace {

using dos_testing::boot_on;
using dos_testing::current_dir;

// Boots a DOS machine on a temporary directory tree before each test, then checks DOS-to-host
// translation, the reverse, and directory changes against real files in that tree. Relative paths
// start from WORK, the current directory set at boot. The expected values follow the names on
// disk, so a change to the tree must be carried into the case tables.
class DosPaths : public ::testing::Test {
protected:
    void SetUp() override {
        disk.file("Work/Pics/a.gif", "a");
        // The space and the mixed case give this directory a short alias, MYFILE~1, which the
        // tests use alongside its long name.
        disk.file("Work/My Files/b.gif", "b");
        disk.file("README.TXT", "r");
        boot_on(disk, "Work");
    }
    std::string under_disk(const std::string& relative) const {
        // Appending an empty path with / would leave a trailing separator, and the string
        // comparison for the root would then fail.
        return relative.empty() ? disk.path().string() : (disk.path() / relative).string();
    }
    testing_support::TempDir disk;
};

TEST_F(DosPaths, ResolveToHostPaths) {
    struct Case {
        const char* dos;
        std::optional<std::string> host;  // relative to the disk
    };
    // Surplus ".." steps stop at the drive's root. A missing last name keeps the caller's spelling
    // (NEW.GIF or new.gif), but a missing directory, a file used as a directory, a wildcard or an
    // unknown drive yields no path.
    const std::vector<Case> cases = {
        {"PICS\\A.GIF", "Work/Pics/a.gif"},
        {"C:PICS\\a.gif", "Work/Pics/a.gif"},
        {"c:\\work\\pics\\A.GIF", "Work/Pics/a.gif"},
        {"C:/WORK/PICS/A.GIF", "Work/Pics/a.gif"},
        {".\\PICS\\.\\A.GIF", "Work/Pics/a.gif"},
        {"..\\README.TXT", "README.TXT"},
        {"C:..\\..\\..\\README.TXT", "README.TXT"},
        {"C:\\..\\..\\README.TXT", "README.TXT"},
        {"MYFILE~1\\B.GIF", "Work/My Files/b.gif"},
        {"My Files\\b.gif", "Work/My Files/b.gif"},
        {"PICS\\NEW.GIF", "Work/Pics/NEW.GIF"},
        {"pics\\new.gif", "Work/Pics/new.gif"},
        {"C:\\", ""},
        {"C:", "Work"},
        {"C:..", ""},
        {"NOPE\\A.GIF", std::nullopt},
        {"PICS\\A.GIF\\X", std::nullopt},
        {"PICS\\*.GIF", std::nullopt},
        {"Q:\\X", std::nullopt},
    };
    for (const auto& c : cases) {
        auto host = pc::dos::host_path(c.dos);
        std::optional<std::string> expected;
        if (c.host) expected = under_disk(*c.host);
        EXPECT_EQ(host, expected) << c.dos;
    }
}

TEST_F(DosPaths, HostPathsShowAsDosPaths) {
    EXPECT_EQ(pc::dos::dos_path(under_disk("Work/My Files/b.gif")), "C:\\WORK\\MYFILE~1\\B.GIF");
    EXPECT_EQ(pc::dos::dos_path(under_disk("")), "C:\\");
    EXPECT_EQ(pc::dos::dos_path(under_disk("Work/Pics/../Pics/a.gif")), "C:\\WORK\\PICS\\A.GIF");
    // The host root lies outside the tree mapped to C:, so it has no DOS name.
    EXPECT_EQ(pc::dos::dos_path("/"), std::nullopt);
}

TEST_F(DosPaths, ChangeDirectorySteps) {
    struct Step {
        const char* path;
        int error;
        const char* current_after;
    };
    // Order matters: each step starts where the previous one ended, and a failed step must leave
    // the directory as it was.
    const std::vector<Step> steps = {
        {"C:\\WORK\\PICS", 0, "WORK\\PICS"},
        {"..", 0, "WORK"},
        {"MYFILE~1", 0, "WORK\\MYFILE~1"},
        {"C:\\NOPE", ENOENT, "WORK\\MYFILE~1"},
        {"C:\\README.TXT", ENOTDIR, "WORK\\MYFILE~1"},
        {"\\..\\..", 0, ""},
        {"c:work/pics/", 0, "WORK\\PICS"},
        {"C:\\", 0, ""},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(pc::dos::change_directory(s.path), s.error) << s.path;
        if (s.error != 0) {
            EXPECT_EQ(pc::dos::last_error(), s.error) << s.path;
        }
        EXPECT_EQ(current_dir(3), s.current_after) << s.path;
    }
}

TEST_F(DosPaths, ARemovedCurrentDirectoryGivesWayToItsParent) {
    ASSERT_EQ(pc::dos::change_directory("C:\\WORK\\PICS"), 0);
    std::filesystem::remove_all(disk.path() / "Work/Pics");
    EXPECT_EQ(current_dir(3), "WORK");
}

TEST_F(DosPaths, ChangingAnotherDrivesDirectoryKeepsTheDefaultDrive) {
    disk.dir("usb/deep");
    pc::dos::boot(dos_testing::profile_with({{'C', under_disk("")}, {'D', under_disk("usb")}}), under_disk("Work"),
                  under_disk("BIN/pictra"));
    EXPECT_EQ(pc::dos::change_directory("D:\\DEEP"), 0);
    // Drives count from 0 here, so 2 is C:, whereas current_dir takes 3 for C:, 4 for D: and 0 for
    // the default drive.
    EXPECT_EQ(pc::dos::default_drive(), 2);
    EXPECT_EQ(current_dir(4), "DEEP");
    EXPECT_EQ(current_dir(0), "WORK");
    // Without a backslash after the colon, the name is resolved against D:'s own directory, DEEP.
    EXPECT_EQ(pc::dos::host_path("D:X.GIF"), under_disk("usb/deep/X.GIF"));
}

}  // namespace
