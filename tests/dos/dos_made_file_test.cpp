// A file made from another beside it: the host name it gets, and its content
// taking the target's place only once complete, whatever fails or kills the
// maker on the way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_leftovers.h"
#include "platform/dos/dos_made_file.h"
#include "platform/dos/dos_names.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;
using pc::dos::FileFault;
using testing_support::file_contents;
using testing_support::file_names_in;

// Each use is a new disk and a new boot, so aliases start again at ~1. A failed ASSERT leaves a
// test early, so the destructor disarms the faults; otherwise the next test would meet them.
struct MadeFileDisk {
    MadeFileDisk() {
        disk.dir("BIN");
        disk.dir("PICS");
        dos_testing::boot_on(disk);
    }
    ~MadeFileDisk() { pc::dos::clear_file_faults(); }
    fs::path pics() const { return disk.path() / "PICS"; }
    testing_support::TempDir disk;
};

struct NameCase {
    const char* source;      // host name of the source
    const char* extension;
    const char* made;        // host name of the file made
    const char* dos_name;    // the name DOS shows for it
};

TEST(MadeFileName, TheSourcesHostNameWithItsExtensionReplaced) {
    // Only the last extension is replaced, and one is added where there is none. The new extension
    // follows the case of the old: PHOTO.GIF gives PHOTO.JPG, but Photo.Gif gives Photo.jpg. The
    // DOS name belongs to the new host name: summer.2024.jpg has two dots and so needs the alias
    // SUMMER~1.JPG.
    const NameCase cases[] = {
        {"photo.gif", ".jpg", "photo.jpg", "PHOTO.JPG"},
        {"PHOTO.GIF", ".jpg", "PHOTO.JPG", "PHOTO.JPG"},
        {"My Holiday.gif", ".jpg", "My Holiday.jpg", "MYHOLI~1.JPG"},
        {"Photo.Gif", ".jpg", "Photo.jpg", "PHOTO.JPG"},
        {"summer.2024.gif", ".jpg", "summer.2024.jpg", "SUMMER~1.JPG"},
        {"scan.jpeg", ".gif", "scan.gif", "SCAN.GIF"},
        {"noextension", ".gif", "noextension.gif", "NOEXTE~1.GIF"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.source);
        MadeFileDisk d;
        d.disk.file(std::string("PICS/") + c.source, "x");
        // The source is asked for by the name DOS shows, which may be an alias: My Holiday.gif is
        // looked up as MYHOLI~1.GIF, and the made name must still come from the host name.
        const std::string source = "C:\\PICS\\" + pc::dos::detail::dos_name_in(d.pics().string(), c.source);
        auto name = pc::dos::made_file_name(source, c.extension);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->host_path, (d.pics() / c.made).string());
        EXPECT_EQ(name->dos_path, std::string("C:\\PICS\\") + c.dos_name);
        // Working out the name makes no file, so the DOS name has to be right before the target
        // exists.
        EXPECT_FALSE(name->exists);
    }
}

TEST(MadeFileName, ATargetThereIsSaidToBeAndAMissingSourceHasNone) {
    MadeFileDisk d;
    d.disk.file("PICS/a.gif", "x");
    d.disk.file("PICS/a.jpg", "another picture");
    auto name = pc::dos::made_file_name("C:\\PICS\\A.GIF", ".jpg");
    ASSERT_TRUE(name);
    // A target that is there already is no error; the caller learns of it from this flag and
    // decides.
    EXPECT_TRUE(name->exists);
    EXPECT_EQ(name->dos_path, "C:\\PICS\\A.JPG");
    // No source, no name: the result is empty, so it has to be tested before use.
    EXPECT_FALSE(pc::dos::made_file_name("C:\\PICS\\NONE.GIF", ".jpg"));
}

// Writes content through the temporary's DOS path, as the converter does, and
// commits; 0 or the error.
int make(const pc::dos::MadeFileName& name, const std::string& content) {
    // On each early return below, made goes out of scope without a commit, and that removes the
    // temporary.
    pc::dos::MadeFile made(name);
    if (!made.is_open()) return made.error();
    pc::dos::File out = pc::dos::File::open(made.dos_path(), "wb");
    if (!out) return pc::dos::last_error();
    // A short write counts as a failure, whatever its cause, and must not reach the commit.
    if (dos_testing::put(out, content) != content.size()) return EIO;
    // Closed before the commit, so that whatever out still holds is in the temporary when it takes
    // the target's place.
    out.close();
    return made.commit();
}

TEST(MadeFile, TakesTheTargetsPlaceOnlyOnceCommitted) {
    MadeFileDisk d;
    d.disk.file("PICS/a.gif", "source");
    d.disk.file("PICS/a.jpg", "old picture");
    auto name = pc::dos::made_file_name("C:\\PICS\\A.GIF", ".jpg");
    ASSERT_TRUE(name);
    {
        // Leaving this block without a commit is the case under test. out is declared after made
        // and so is closed first, before made removes its temporary.
        pc::dos::MadeFile made(*name);
        ASSERT_TRUE(made.is_open());
        pc::dos::File out = pc::dos::File::open(made.dos_path(), "wb");
        ASSERT_TRUE(out);
        dos_testing::put(out, "half");
        EXPECT_EQ(file_names_in(d.pics()).size(), 3u) << "the temporary beside the target";
    }
    EXPECT_EQ(file_contents(d.pics() / "a.jpg"), "old picture");
    EXPECT_EQ(file_names_in(d.pics()), (std::vector<std::string>{"a.gif", "a.jpg"}));
    // The same name can be used again after the abandoned attempt.
    EXPECT_EQ(make(*name, "new picture"), 0);
    EXPECT_EQ(file_contents(d.pics() / "a.jpg"), "new picture");
    EXPECT_EQ(file_names_in(d.pics()), (std::vector<std::string>{"a.gif", "a.jpg"}));
}

// What the user gave the old target besides its bytes stays: its mode, its
// owner and group, and every hard link to it sees the new picture.
TEST(MadeFile, ATargetThereKeepsItsModeOwnerAndLinks) {
    struct Case {
        unsigned mode;
        bool hard_link;
    };
    // Printed in decimal in the trace: 0600 shows as 384, 0640 as 416 and 0604 as 388.
    for (const Case c : {Case{0600, false}, Case{0600, true}, Case{0640, true}, Case{0604, false}}) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.hard_link ? " with a second link" : ""));
        MadeFileDisk d;
        d.disk.file("PICS/a.gif", "source");
        const fs::path target = d.disk.file("PICS/a.jpg", "old picture");
        // The second link lies outside PICS, so the listing of PICS at the end still holds two
        // names.
        d.disk.dir("ELSEWHERE");
        const fs::path link = d.disk.path() / "ELSEWHERE" / "kept.jpg";
        if (c.hard_link) fs::create_hard_link(target, link);
        // Set with chmod because the mode given when a file is created is cut down by the umask,
        // while chmod sets it exactly.
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        auto name = pc::dos::made_file_name("C:\\PICS\\A.GIF", ".jpg");
        ASSERT_TRUE(name);
        ASSERT_EQ(make(*name, "new picture"), 0);
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(file_contents(target), "new picture");
        // The mask keeps the permission bits and drops the file type, which stat returns in the
        // same field.
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        if (c.hard_link) {
            // The same inode shows that the new bytes went into the old file. Had the temporary
            // been renamed over it, kept.jpg would still hold the old picture and the link count
            // would be 1.
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_nlink, 2u);
            EXPECT_EQ(file_contents(link), "new picture");
        }
        EXPECT_EQ(file_names_in(d.pics()), (std::vector<std::string>{"a.gif", "a.jpg"}));
        EXPECT_TRUE(file_names_in(d.disk.path() / "BIN").empty());
    }
}

// A.GIF, and an A.JPG there already: the name of the JPEG made from the GIF.
std::optional<pc::dos::MadeFileName> source_beside_an_old_target(MadeFileDisk& d) {
    d.disk.file("PICS/a.gif", "source");
    d.disk.file("PICS/a.jpg", "old picture");
    return pc::dos::made_file_name("C:\\PICS\\A.GIF", ".jpg");
}

// Shared by the fault test and the kill test. Both require that each kind is met at least once, so
// a kind the making never calls would fail them.
const FileFault making_calls[] = {FileFault::open_for_writing, FileFault::write, FileFault::rename, FileFault::flush};

// A failure at any call on the way leaves the old target and nothing beside it.
TEST(MadeFile, AFaultAtEveryCallLeavesTheOldTargetOrTheNew) {
    for (FileFault kind : making_calls) {
        int failed = 0;
        // The fault strikes the n-th call of its kind. Where the making has fewer calls than n, it
        // is never met and the new picture must be in place.
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(n));
            MadeFileDisk d;
            auto name = source_beside_an_old_target(d);
            ASSERT_TRUE(name);
            pc::dos::inject_file_fault(kind, n, ENOSPC);
            const int result = make(*name, "new picture");
            pc::dos::clear_file_faults();
            if (result != 0) ++failed;
            const std::string now = file_contents(d.pics() / "a.jpg");
            // Result and content have to agree in both directions: success with the old picture is
            // as wrong as an error with the new one.
            EXPECT_EQ(now, result == 0 ? "new picture" : "old picture");
            EXPECT_EQ(file_names_in(d.pics()), (std::vector<std::string>{"a.gif", "a.jpg"}));
        }
        // Without this count the loop would pass even if no fault were ever reached.
        EXPECT_GT(failed, 0) << "the fault never met the making";
    }
}

// A maker killed at any call leaves the old target or the new; what it left
// beside goes with the next look at the directory, never while it lives.
TEST(MadeFile, AKilledMakersTemporaryGoesWithTheNextLook) {
    for (FileFault kind : making_calls) {
        int kills = 0;
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(n));
            MadeFileDisk d;
            auto name = source_beside_an_old_target(d);
            ASSERT_TRUE(name);
            pid_t child = ::fork();
            if (child == 0) {
                // Armed in the child only, after the fork, so the parent's own file calls are not
                // touched.
                pc::dos::inject_file_kill(kind, n, SIGKILL);
                // _exit ends the child here, without the exit handlers and buffered output it
                // inherited from the parent's test run.
                _exit(make(*name, "new picture") == 0 ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // A child that ended by itself had fewer than n calls of this kind; it is checked like
            // the others but not counted.
            if (WIFSIGNALED(status)) ++kills;
            const std::string now = file_contents(d.pics() / "a.jpg");
            EXPECT_TRUE(now == "old picture" || now == "new picture") << now;
            // The parent does the cleaning. A killed child runs no destructor, so its temporary
            // can still be there at this point.
            pc::dos::remove_stale_temporaries("C:\\PICS\\");
            EXPECT_EQ(file_names_in(d.pics()), (std::vector<std::string>{"a.gif", "a.jpg"}));
        }
        EXPECT_GT(kills, 0) << "the kill never met the making";
    }
    // A live maker's temporary stays.
    MadeFileDisk d;
    d.disk.file("PICS/a.gif", "source");
    auto name = pc::dos::made_file_name("C:\\PICS\\A.GIF", ".jpg");
    ASSERT_TRUE(name);
    // This process is the maker and is still alive, so the two names expected are a.gif and its
    // temporary; there is no old target here.
    pc::dos::MadeFile made(*name);
    ASSERT_TRUE(made.is_open());
    pc::dos::remove_stale_temporaries("C:\\PICS\\");
    EXPECT_EQ(file_names_in(d.pics()).size(), 2u);
}

}  // namespace
