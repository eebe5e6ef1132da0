// Replacing a file's contents: failures and kills at every step, what is kept of
// the old file besides its bytes, the rewrite in place and its copy, and what a
// later run does with what a dead writer left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_leftovers.h"
#include "platform/dos/dos_replacement.h"
#include "platform/dos/dos_scratch.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;
using pc::dos::FileFault;
using testing_support::file_contents;
using testing_support::file_names_in;

const FileFault every_kind[] = {FileFault::open_for_writing, FileFault::write,  FileFault::rename,
                                FileFault::close,            FileFault::flush, FileFault::attributes};

std::string kind_name(FileFault kind) {
    const char* names[] = {"open_for_writing", "write", "rename", "close", "flush", "attributes"};
    return names[static_cast<int>(kind)];
}

std::string pattern(size_t length, char seed) {
    std::string s(length, '\0');
    for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>(seed + static_cast<char>(i % 23));
    return s;
}

const std::string old_bytes = pattern(20000, 'a');
const std::string new_bytes = pattern(23000, 'A');

// Writes content through a replacement of target, in pieces so that each write
// is a call of its own, and commits. 0 or the error.
int replace_with(std::string_view target, const std::string& content, std::string* kept = nullptr) {
    pc::dos::FileReplacement replacement(target);
    if (!replacement.is_open()) return replacement.error();
    for (size_t at = 0; at < content.size(); at += 4096) {
        std::string_view piece = std::string_view(content).substr(at, 4096);
        if (dos_testing::put(replacement.out(), piece) != piece.size()) return replacement.out().error();
    }
    int result = replacement.commit();
    if (kept) *kept = replacement.kept_copy();
    return result;
}

struct Disk {
    explicit Disk(bool hard_link = false) {
        disk.dir("BIN");
        disk.file("PICS/PIC.GIF", old_bytes);
        if (hard_link) fs::create_hard_link(pics() / "PIC.GIF", pics() / "LINK.GIF");
        dos_testing::boot_on(disk);
    }
    ~Disk() { pc::dos::clear_file_faults(); }
    fs::path pics() const { return disk.path() / "PICS"; }
    fs::path bin() const { return disk.path() / "BIN"; }
    std::string picture() const { return file_contents(pics() / "PIC.GIF"); }
    std::vector<std::string> names_beside() const { return file_names_in(pics()); }
    std::vector<std::string> expected_beside(bool hard_link) const {
        return hard_link ? std::vector<std::string>{"LINK.GIF", "PIC.GIF"} : std::vector<std::string>{"PIC.GIF"};
    }
    testing_support::TempDir disk;
};

// A rewrite in place neither renames nor changes owner and mode.
bool meets(FileFault kind, bool in_place) {
    return !in_place || (kind != FileFault::rename && kind != FileFault::attributes);
}

bool is_temporary(const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".TMP"; }

TEST(FileReplacement, ReplacesTheBytesAndLeavesNothingBeside) {
    Disk d;
    ASSERT_EQ(replace_with("C:\\PICS\\PIC.GIF", new_bytes), 0);
    EXPECT_EQ(d.picture(), new_bytes);
    EXPECT_EQ(d.names_beside(), d.expected_beside(false));
    EXPECT_TRUE(file_names_in(d.bin()).empty());
    // A file that did not exist yet is made.
    ASSERT_EQ(replace_with("C:\\PICS\\NEW.GIF", "fresh"), 0);
    EXPECT_EQ(file_contents(d.pics() / "NEW.GIF"), "fresh");
    // Dropped without a commit: the old file stays, nothing is left.
    {
        pc::dos::FileReplacement dropped("C:\\PICS\\PIC.GIF");
        ASSERT_TRUE(dropped.is_open());
        dos_testing::put(dropped.out(), "never");
    }
    EXPECT_EQ(d.picture(), new_bytes);
    EXPECT_EQ(file_names_in(d.pics()), (std::vector<std::string>{"NEW.GIF", "PIC.GIF"}));
}

// A fault at each call of each kind: the file is the old one or the new one,
// whole, and nothing is left beside it or in the program directory: a rewrite in
// place that failed has its old bytes put back from the copy, which then goes.
// Both ways a file is replaced: by a rename, and in place (a hard-linked file).
class EveryStep : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Ways, EveryStep, ::testing::Values(false, true),
                         [](const auto& test) { return std::string(test.param ? "in_place" : "by_rename"); });

TEST_P(EveryStep, AFaultAtEveryCallLeavesTheOldFileOrTheNew) {
    const bool hard_link = GetParam();
    {
        for (FileFault kind : every_kind) {
            int failures = 0;
            for (int n = 1; n <= 12; ++n) {
                SCOPED_TRACE(kind_name(kind) + " at call " + std::to_string(n) + (hard_link ? ", hard link" : ""));
                Disk d(hard_link);
                pc::dos::inject_file_fault(kind, n, ENOSPC);
                std::string kept;
                const int result = replace_with("C:\\PICS\\PIC.GIF", new_bytes, &kept);
                pc::dos::clear_file_faults();
                EXPECT_EQ(d.names_beside(), d.expected_beside(hard_link));
                if (result == 0) {
                    EXPECT_EQ(d.picture(), new_bytes);
                    EXPECT_TRUE(file_names_in(d.bin()).empty());
                    continue;
                }
                ++failures;
                EXPECT_EQ(result, ENOSPC);
                // One fault only: the put-back of the old bytes always works.
                EXPECT_EQ(kept, "");
                EXPECT_EQ(d.picture(), old_bytes);
                EXPECT_TRUE(file_names_in(d.bin()).empty());
                EXPECT_TRUE(pc::dos::leftover_backups().empty());
            }
            // A failed change of owner or mode is no failure: the file is then
            // rewritten in place, which keeps them.
            if (kind != FileFault::attributes && meets(kind, hard_link)) { EXPECT_GT(failures, 0) << kind_name(kind); }
        }
    }
}

// A rewrite in place that fails, and the put-back of the old bytes that fails
// too (its flush): only then is the copy kept, whole, and reported.
TEST(FileReplacement, WhenTheOldBytesCannotGoBackTheCopyIsKeptAndReported) {
    // The flushes of a rewrite in place: the copy, its record, the program
    // directory, then the target (by the rewrite, or by the put-back).
    const int put_back_flush = 4;
    int copies_kept = 0;
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("write at call " + std::to_string(n));
        Disk d(true);
        pc::dos::inject_file_fault(FileFault::write, n, ENOSPC);
        pc::dos::inject_file_fault(FileFault::flush, put_back_flush, EIO);
        std::string kept;
        const int result = replace_with("C:\\PICS\\PIC.GIF", new_bytes, &kept);
        pc::dos::clear_file_faults();
        ASSERT_NE(result, 0);
        EXPECT_EQ(d.names_beside(), d.expected_beside(true));
        auto leftovers = pc::dos::leftover_backups();
        if (kept.empty()) {
            EXPECT_EQ(d.picture(), old_bytes);
            EXPECT_TRUE(leftovers.empty());
            continue;
        }
        ++copies_kept;
        // The first error is the one reported (late write faults hit the put-back
        // of a rewrite whose flush failed).
        EXPECT_EQ(result, n <= 11 ? ENOSPC : EIO);
        EXPECT_EQ(file_contents(kept), old_bytes);
        ASSERT_EQ(leftovers.size(), 1u);
        EXPECT_EQ(leftovers[0].copy, kept);
        EXPECT_EQ(leftovers[0].original, fs::canonical(d.pics() / "PIC.GIF").string());
        // A later run keeps it.
        pc::dos::remove_stale_temporaries("C:\\BIN\\");
        EXPECT_EQ(pc::dos::leftover_backups().size(), 1u);
    }
    EXPECT_GT(copies_kept, 0);
}

// The child dies at the n-th call of a kind; the parent looks at what is left.
struct KilledRun {
    bool killed = false;  // the signal came (the run did not end by itself)
    int status = 0;
};

KilledRun run_killed(FileFault kind, int n, int signal, const std::string& target) {
    pid_t child = ::fork();
    if (child == 0) {
        pc::dos::inject_file_kill(kind, n, signal);
        _exit(replace_with(target, new_bytes) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFSIGNALED(status), status};
}

TEST_P(EveryStep, AKillAtEveryCallLeavesTheFileWholeAndNothingALaterRunKeeps) {
    const bool hard_link = GetParam();
    int copies_left = 0;
    {
        for (FileFault kind : every_kind) {
            int kills = 0;
            for (int n = 1; n <= 12; ++n) {
                SCOPED_TRACE(kind_name(kind) + " at call " + std::to_string(n) + (hard_link ? ", hard link" : ""));
                Disk d(hard_link);
                KilledRun run = run_killed(kind, n, SIGKILL, "C:\\PICS\\PIC.GIF");
                if (run.killed) ++kills;
                const std::string now = d.picture();
                auto leftovers = pc::dos::leftover_backups();
                if (!leftovers.empty()) ++copies_left;
                // Rewritten in place, the file may be cut short only while its
                // copy is whole; every copy reported holds the old file whole.
                for (const auto& l : leftovers) EXPECT_EQ(file_contents(l.copy), old_bytes) << l.copy;
                EXPECT_TRUE(now == old_bytes || now == new_bytes || !leftovers.empty());
                if (hard_link) { EXPECT_EQ(file_contents(d.pics() / "LINK.GIF"), now); }

                // A later run clears what the dead writer left; copies stay, each reported.
                pc::dos::remove_stale_temporaries("C:\\PICS\\");
                pc::dos::remove_stale_temporaries("C:\\BIN\\");
                EXPECT_EQ(d.names_beside(), d.expected_beside(hard_link));
                for (const std::string& name : file_names_in(d.bin())) {
                    EXPECT_FALSE(is_temporary(name)) << name;
                    if (name.size() > 4 && name.substr(name.size() - 4) == ".BAK") {
                        bool reported = false;
                        for (const auto& l : leftovers) reported = reported || fs::path(l.copy).filename() == name;
                        EXPECT_TRUE(reported) << name;
                    }
                }
                for (const auto& l : leftovers) EXPECT_EQ(l.original, fs::canonical(d.pics() / "PIC.GIF").string());
            }
            if (meets(kind, hard_link)) {
                EXPECT_GT(kills, 0) << kind_name(kind) << " never met the replacement";
            }
        }
    }
    // Only a rewrite in place makes a copy, and some kills must fall while it exists.
    if (hard_link) {
        EXPECT_GT(copies_left, 0);
    } else {
        EXPECT_EQ(copies_left, 0);
    }
}

// The data reach the disk before the rename, the directory after it.
TEST(FileReplacement, FlushesTheDataBeforeTheRenameAndTheDirectoryAfter) {
    {
        Disk d;
        ASSERT_TRUE(run_killed(FileFault::flush, 1, SIGKILL, "C:\\PICS\\PIC.GIF").killed);
        EXPECT_EQ(d.picture(), old_bytes);  // killed at the data's flush: not yet in place
        EXPECT_EQ(d.names_beside(), d.expected_beside(false));
    }
    {
        Disk d;
        ASSERT_TRUE(run_killed(FileFault::flush, 2, SIGKILL, "C:\\PICS\\PIC.GIF").killed);
        EXPECT_EQ(d.picture(), new_bytes);  // killed at the directory's flush: in place
        EXPECT_EQ(d.names_beside(), d.expected_beside(false));
    }
    {
        Disk d;
        ASSERT_EQ(run_killed(FileFault::flush, 3, SIGKILL, "C:\\PICS\\PIC.GIF").status, 0);  // two flushes only
    }
}

// Between naming the new file and the rename, its name is on the disk: a live
// writer's stays, a dead one's goes.
TEST(FileReplacement, ALaterRunRemovesOnlyADeadWritersTemporary) {
    Disk d;
    pid_t child = ::fork();
    if (child == 0) {
        pc::dos::inject_file_kill(FileFault::rename, 2, SIGSTOP);  // named, not yet renamed
        _exit(replace_with("C:\\PICS\\PIC.GIF", new_bytes) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    auto names = d.names_beside();
    ASSERT_EQ(names.size(), 2u);
    ASSERT_TRUE(is_temporary(names[0]) && names[0][0] == '.') << names[0];
    pc::dos::remove_stale_temporaries("C:\\PICS\\");
    EXPECT_EQ(d.names_beside(), names) << "the writer is alive";
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(d.picture(), new_bytes);
    EXPECT_EQ(d.names_beside(), d.expected_beside(false));

    // The same moment, the writer killed: its file stays until a later run.
    ASSERT_TRUE(run_killed(FileFault::rename, 2, SIGKILL, "C:\\PICS\\PIC.GIF").killed);
    EXPECT_EQ(d.picture(), new_bytes);
    EXPECT_EQ(d.names_beside().size(), 2u);
    pc::dos::remove_stale_temporaries("C:\\PICS\\");
    EXPECT_EQ(d.names_beside(), d.expected_beside(false));

    // A temporary this process holds, and files of other forms, are never removed.
    const fs::path held = d.pics() / ".PICTRA-0123456789ABCDEF.TMP";
    d.disk.file("PICS/.PICTRA-0123456789ABCDEF.TMP", "held");
    d.disk.file("PICS/.PICTRA-notours.TMP", "other");
    d.disk.file("PICS/PT000001.TMP", "older version");
    int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    pc::dos::remove_stale_temporaries("C:\\PICS\\");
    EXPECT_TRUE(fs::exists(held));
    ::close(fd);
    pc::dos::remove_stale_temporaries("C:\\PICS\\");
    EXPECT_FALSE(fs::exists(held));
    EXPECT_EQ(d.names_beside(), (std::vector<std::string>{".PICTRA-notours.TMP", "PIC.GIF", "PT000001.TMP"}));
}

// Between the exclusive create and the lock, a new scratch file looks abandoned
// to another run's clean-up, which may remove it: the creator then holds a file
// without a name. What it gets must still be the file its path names.
TEST(FileReplacement, AScratchFileRemovedBeforeItsLockIsCreatedAgain) {
    testing_support::TempDir dir;
    const std::string directory = dir.path().string();
    const std::string path = directory + "/.PICTRA-0123456789ABCDEF.TMP";
    std::atomic<bool> done{false};
    std::thread cleaner([&] {
        while (!done) pc::dos::detail::remove_stale_in(directory);
    });
    int nameless = 0, made = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (nameless == 0 && std::chrono::steady_clock::now() < until) {
        int error = 0;
        pc::dos::detail::UniqueFd fd = pc::dos::detail::create_locked(path, 0600, error);
        if (!fd) continue;  // the name was briefly taken: tried again
        ++made;
        struct stat held {}, named {};
        if (::fstat(fd.get(), &held) != 0 || held.st_nlink == 0 || ::lstat(path.c_str(), &named) != 0 ||
            named.st_ino != held.st_ino)
            ++nameless;
        ::unlink(path.c_str());
    }
    done = true;
    cleaner.join();
    EXPECT_GT(made, 0);
    EXPECT_EQ(nameless, 0) << "of " << made;
}

TEST(FileReplacement, KeepsOwnerGroupAndMode) {
    Disk d;
    const fs::path picture = d.pics() / "PIC.GIF";
    ASSERT_EQ(::chmod(picture.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) { ASSERT_EQ(::chown(picture.c_str(), 4321, 4322), 0); }
    struct stat before {};
    ASSERT_EQ(::stat(picture.c_str(), &before), 0);
    ASSERT_EQ(replace_with("C:\\PICS\\PIC.GIF", new_bytes), 0);
    struct stat after {};
    ASSERT_EQ(::stat(picture.c_str(), &after), 0);
    EXPECT_EQ(d.picture(), new_bytes);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (root) {
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 4322u);
    }
    EXPECT_EQ(d.names_beside(), d.expected_beside(false));
    EXPECT_TRUE(file_names_in(d.bin()).empty());
}

TEST(FileReplacement, AHardLinkedFileIsRewrittenInPlaceAndKeepsItsLinks) {
    Disk d(true);
    struct stat before {};
    ASSERT_EQ(::stat((d.pics() / "PIC.GIF").c_str(), &before), 0);
    ASSERT_EQ(replace_with("C:\\PICS\\PIC.GIF", new_bytes), 0);
    struct stat after {};
    ASSERT_EQ(::stat((d.pics() / "PIC.GIF").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(d.picture(), new_bytes);
    EXPECT_EQ(file_contents(d.pics() / "LINK.GIF"), new_bytes);
    // Shorter content cuts the file to its length.
    ASSERT_EQ(replace_with("C:\\PICS\\LINK.GIF", "short"), 0);
    EXPECT_EQ(d.picture(), "short");
    EXPECT_EQ(d.names_beside(), d.expected_beside(true));
    EXPECT_TRUE(file_names_in(d.bin()).empty()) << "the copy is removed once the file is whole";
    EXPECT_TRUE(pc::dos::leftover_backups().empty());
}

TEST(FileReplacement, AFileReachedThroughALinkIsReplacedWhereItLeads) {
    Disk d;
    fs::create_symlink(d.pics() / "PIC.GIF", d.disk.path() / "LINKED.GIF");
    ASSERT_EQ(replace_with("C:\\LINKED.GIF", new_bytes), 0);
    EXPECT_TRUE(fs::is_symlink(d.disk.path() / "LINKED.GIF"));
    EXPECT_EQ(d.picture(), new_bytes);
}

// A directory that takes no new file, a file in it that may be written: the file
// is rewritten in place, its new content waiting in the program directory. As
// the superuser, who may write anywhere, the writer runs as another user.
TEST(FileReplacement, InADirectoryThatTakesNoNewFileTheFileIsRewrittenInPlace) {
    Disk d;
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    ASSERT_EQ(::chmod(d.disk.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((d.pics() / "PIC.GIF").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(d.pics().c_str(), 0555), 0);
    if (root) { ASSERT_EQ(::chown(d.bin().c_str(), user, group), 0); }
    struct stat before {};
    ASSERT_EQ(::stat((d.pics() / "PIC.GIF").c_str(), &before), 0);
    pid_t child = ::fork();
    if (child == 0) {
        if (root && (::setgid(group) != 0 || ::setuid(user) != 0)) _exit(2);
        // The directory must really refuse a new file, or the test proves nothing.
        int probe = ::open((d.pics() / "PROBE").c_str(), O_CREAT | O_WRONLY | O_EXCL, 0600);
        if (probe >= 0 || errno != EACCES) _exit(3);
        pc::dos::FileReplacement replacement("C:\\PICS\\PIC.GIF");
        if (!replacement.is_open() || !replacement.in_place()) _exit(4);
        if (dos_testing::put(replacement.out(), new_bytes) != new_bytes.size()) _exit(5);
        _exit(replacement.commit() == 0 ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(d.pics().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    struct stat after {};
    ASSERT_EQ(::stat((d.pics() / "PIC.GIF").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(d.picture(), new_bytes);
    EXPECT_EQ(d.names_beside(), d.expected_beside(false));
    EXPECT_TRUE(file_names_in(d.bin()).empty());
}

// Owner and group that cannot be given back (here: a group this user is not in,
// as another user than the superuser) also make the rewrite happen in place.
TEST(FileReplacement, AnOwnerThatCannotBeKeptMakesTheRewriteHappenInPlace) {
    Disk d;
    const fs::path picture = d.pics() / "PIC.GIF";
    ASSERT_EQ(::chmod(picture.c_str(), 0640), 0);
    pc::dos::inject_file_fault(FileFault::attributes, 1, EPERM);  // as fchown fails for another's file
    if (::geteuid() == 0) { ASSERT_EQ(::chown(picture.c_str(), 4321, 4322), 0); }
    struct stat before {};
    ASSERT_EQ(::stat(picture.c_str(), &before), 0);
    ASSERT_EQ(replace_with("C:\\PICS\\PIC.GIF", new_bytes), 0);
    struct stat after {};
    ASSERT_EQ(::stat(picture.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(d.picture(), new_bytes);
    EXPECT_EQ(d.names_beside(), d.expected_beside(false));
    EXPECT_TRUE(file_names_in(d.bin()).empty());
}

}  // namespace
