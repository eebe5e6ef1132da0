// Directory search: patterns, search attributes, "." and "..", links.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_search.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/unprivileged_child.h"

namespace {

using dos_testing::boot_on;
using dos_testing::search_names;
using Names = std::vector<std::string>;
using pc::dos::attr_directory;
using pc::dos::attr_hidden;

// These tests compare directory searches through the DOS layer with a small host tree built in a
// temporary directory and booted as drive C:. Most go through search_names, which gives the found
// names as a list; those that look at attributes, size, date or time drive a DirectorySearch
// directly. Lists are compared whole, so order counts: it matches the byte order of the host
// names, capitals first, which puts LONGNA~1.GIF ("Long Name.gif") before B.GIF ("b.gif"). The
// link and unreadable-directory tests build their own trees, as those need special entries or
// permissions.
class DosSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // The names cover the ways a host name reaches DOS: "b.gif" is only upper-cased, while
        // "c.jpeg" has too long an extension and becomes C~1.JPG. A leading dot makes an entry
        // hidden, so ".hidden.gif" shows up as HIDDEN~1.GIF only when attr_hidden is asked for.
        disk.file("A.GIF", "12345");
        disk.file("b.gif", "");
        disk.file("c.jpeg", "");
        disk.file("Long Name.gif", "");
        disk.file("NOEXT", "");
        disk.file(".hidden.gif", "");
        disk.dir("PICS");
        disk.dir(".git");
        disk.file("sub/x.gif", "");
        boot_on(disk);
    }
    testing_support::TempDir disk;
};

TEST_F(DosSearch, PatternsAndAttributesAtTheRoot) {
    struct Case {
        const char* pattern;
        uint8_t attributes;
        Names expected;
    };
    const std::vector<Case> cases = {
        {"C:*.GIF", 0, {"A.GIF", "LONGNA~1.GIF", "B.GIF"}},
        {"C:\\*.gif", 0, {"A.GIF", "LONGNA~1.GIF", "B.GIF"}},
        {"C:*.JPG", 0, {"C~1.JPG"}},
        {"C:*.*", 0, {"A.GIF", "LONGNA~1.GIF", "NOEXT", "B.GIF", "C~1.JPG"}},
        {"C:*.*", attr_directory, {"A.GIF", "LONGNA~1.GIF", "NOEXT", "PICS", "B.GIF", "C~1.JPG", "SUB"}},
        {"C:*.*", attr_hidden, {"HIDDEN~1.GIF", "A.GIF", "LONGNA~1.GIF", "NOEXT", "B.GIF", "C~1.JPG"}},
        {"C:*.*", attr_hidden | attr_directory,
         {"_~1.GIT", "HIDDEN~1.GIF", "A.GIF", "LONGNA~1.GIF", "NOEXT", "PICS", "B.GIF", "C~1.JPG", "SUB"}},
        {"C:*", 0, {"NOEXT"}},
        {"C:?.GIF", 0, {"A.GIF", "B.GIF"}},
        {"C:??.GIF", 0, {"A.GIF", "B.GIF"}},
        {"C:A*", 0, {}},
        {"C:A*.*", 0, {"A.GIF"}},
        {"C:LONG*.G?F", 0, {"LONGNA~1.GIF"}},
        {"C:a.gif", 0, {"A.GIF"}},
        {"C:PICS", 0, {}},
        {"C:PICS", attr_directory, {"PICS"}},
        {"C:\\NOWHERE\\*.*", attr_directory, {}},
        {"C:\\A.GIF\\*.*", attr_directory, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(search_names(c.pattern, c.attributes), c.expected) << c.pattern;
}

TEST_F(DosSearch, DotEntriesOnlyBelowTheRoot) {
    EXPECT_EQ(search_names("C:\\SUB\\*.*", attr_directory), (Names{".", "..", "X.GIF"}));
    EXPECT_EQ(search_names("C:\\SUB\\*.*", 0), (Names{"X.GIF"}));
    // The dot entries must pass the pattern as well as the attribute: they count as names without
    // extension, so "*" finds them and "*.GIF" does not.
    EXPECT_EQ(search_names("C:\\SUB\\*", attr_directory), (Names{".", ".."}));
    EXPECT_EQ(search_names("C:\\SUB\\*.GIF", attr_directory), (Names{"X.GIF"}));
    ASSERT_EQ(pc::dos::change_directory("C:\\SUB"), 0);
    EXPECT_EQ(search_names("C:*.*", attr_directory), (Names{".", "..", "X.GIF"}));
    EXPECT_EQ(search_names("C:\\*.*", attr_directory),
              (Names{"A.GIF", "LONGNA~1.GIF", "NOEXT", "PICS", "B.GIF", "C~1.JPG", "SUB"}));
}

TEST_F(DosSearch, EntryFieldsComeFromTheHost) {
    struct tm when {};
    when.tm_year = 2001 - 1900;
    when.tm_mon = 1;
    when.tm_mday = 3;
    when.tm_hour = 4;
    when.tm_min = 5;
    when.tm_sec = 7;
    // A negative value lets mktime work out daylight saving, so the stamp is 04:05:07 local time
    // on 3 February 2001.
    when.tm_isdst = -1;
    time_t stamp = mktime(&when);
    struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (disk.path() / "A.GIF").c_str(), times, 0), 0);

    pc::dos::DirectorySearch s;
    ASSERT_TRUE(s.find_first("C:A.GIF", 0));
    EXPECT_EQ(s.entry().name, "A.GIF");
    EXPECT_EQ(s.entry().attributes, pc::dos::attr_archive);
    EXPECT_EQ(s.entry().size, 5u);
    // The year is stored as an offset from 1980, so 2001 gives 21; unlike tm_mon, the month counts
    // from 1.
    EXPECT_EQ(s.entry().date, (21 << 9) | (2 << 5) | 3);
    // Seconds are stored in units of two, so 7 becomes 3.
    EXPECT_EQ(s.entry().time, (4 << 11) | (5 << 5) | 3);
    EXPECT_FALSE(s.find_next());
    // A find_next that finds nothing leaves the last entry in place, while a failed find_first,
    // below, empties the name.
    EXPECT_EQ(s.entry().name, "A.GIF");

    ASSERT_TRUE(s.find_first("C:PICS", attr_directory));
    EXPECT_EQ(s.entry().attributes, attr_directory);
    ASSERT_TRUE(s.find_first("C:HIDDEN~1.GIF", attr_hidden));
    EXPECT_EQ(s.entry().attributes, pc::dos::attr_archive | attr_hidden);

    EXPECT_FALSE(s.find_first("C:*.TXT", 0));
    EXPECT_EQ(s.entry().name, "");
}

TEST(DosSearchLinks, LinksAreFollowedAndBrokenOnesSkipped) {
    namespace fs = std::filesystem;
    testing_support::TempDir disk;
    disk.file("target.gif", "abc");
    disk.file("real/inner.gif", "");
    fs::create_symlink("target.gif", disk.path() / "lf.gif");
    fs::create_directory_symlink("real", disk.path() / "ld");
    fs::create_symlink("missing.gif", disk.path() / "dang.gif");
    // A link to itself and the pair below can never be resolved, unlike the dangling link, whose
    // target is merely absent.
    fs::create_symlink("loop.gif", disk.path() / "loop.gif");
    fs::create_symlink("ping", disk.path() / "pong");
    fs::create_symlink("pong", disk.path() / "ping");
    boot_on(disk);

    EXPECT_EQ(search_names("C:*.*", attr_directory | attr_hidden), (Names{"LD", "LF.GIF", "REAL", "TARGET.GIF"}));
    pc::dos::DirectorySearch s;
    ASSERT_TRUE(s.find_first("C:LF.GIF", 0));
    // The size is that of the target's "abc", not of the link.
    EXPECT_EQ(s.entry().size, 3u);
    EXPECT_EQ(search_names("C:\\LD\\*.*", attr_directory), (Names{".", "..", "INNER.GIF"}));
    EXPECT_EQ(search_names("C:\\PING\\*.*", attr_directory), Names{});
    EXPECT_FALSE(pc::dos::File::open("C:LOOP.GIF", "rb"));
    EXPECT_EQ(pc::dos::last_error(), ELOOP);
    EXPECT_EQ(pc::dos::change_directory("C:\\LD"), 0);
    // Drive 3 is C:, counting from A: as 1. The directory keeps the link's name, not REAL.
    EXPECT_EQ(dos_testing::current_dir(3), "LD");
    EXPECT_EQ(pc::dos::host_path("..\\TARGET.GIF"), (disk.path() / "target.gif").string());
}

// A directory its user may not read still shows the way out; its own entries
// are not there.
TEST(DosSearchUnreadable, ListsOnlyDotAndDotDot) {
    testing_support::TempDir disk;
    disk.file("LOCKED/A.GIF", "");
    std::filesystem::permissions(disk.path() / "LOCKED", std::filesystem::perms::none);
    // Permissions don't stop root, hence the unprivileged run; it returns its failures as text for
    // the checks at the end.
    std::optional<std::string> failures = testing_support::run_unprivileged([&] {
        boot_on(disk, "LOCKED");
        std::string out;
        if (dos_testing::current_dir(3) != "LOCKED") out += "not in LOCKED; ";
        if (search_names("C:*.*", attr_directory) != Names{".", ".."}) out += "*.* does not list . and .. alone; ";
        if (!search_names("C:*.GIF", 0).empty()) out += "*.GIF lists a picture; ";
        if (pc::dos::DirectorySearch s; !s.find_first("C:\\LOCKED\\..", attr_directory)) out += ".. not found by name; ";
        return out;
    });
    // Access is restored before the assertion, which could leave the test early and have the
    // temporary directory cleaned up while still locked.
    std::filesystem::permissions(disk.path() / "LOCKED", std::filesystem::perms::owner_all);
    ASSERT_TRUE(failures) << "the unprivileged run did not end normally";
    EXPECT_EQ(*failures, "");
}

}  // namespace
