// A rewrite in place met by a signal from another process in its middle: an
// interrupt, a termination or a hang-up waits until the file is whole; a kill
// leaves the copy, from which the next start puts the old file back -- only
// when the copy is whole, and never over a file that was replaced since.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_leftovers.h"
#include "platform/dos/dos_write_into_file.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/file_contents.h"
#include "tests/support/stopped_rewrite.h"

namespace {

namespace fs = std::filesystem;
using Outcome = pc::dos::InterruptedRewrite::Outcome;
using testing_support::file_contents;
using testing_support::file_names_in;
using testing_support::pattern_bytes;

// More than one block of the copy loops, so that a rewrite has a middle.
const std::string old_bytes = pattern_bytes(600 * 1024, 'a');
const std::string new_bytes = pattern_bytes(700 * 1024, 'A');

struct Disk {
    Disk() {
        disk.dir("BIN");
        disk.file("PICS/PIC.GIF", old_bytes);
        fs::create_hard_link(picture(), pics() / "LINK.GIF");
        dos_testing::boot_on(disk);
        inode = inode_of(picture());
    }
    ~Disk() { pc::dos::clear_file_faults(); }
    static ino_t inode_of(const fs::path& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    fs::path pics() const { return disk.path() / "PICS"; }
    fs::path bin() const { return disk.path() / "BIN"; }
    fs::path picture() const { return pics() / "PIC.GIF"; }
    // The picture's bytes, the same through both its names and in its own inode.
    std::string whole() const {
        const std::string now = file_contents(picture());
        EXPECT_EQ(file_contents(pics() / "LINK.GIF"), now);
        EXPECT_EQ(inode_of(picture()), inode);
        return now;
    }
    testing_support::TempDir disk;
    ino_t inode = 0;
};

pid_t stopped_mid_rewrite(const Disk& d) {
    return testing_support::stopped_mid_rewrite("C:\\PICS\\PIC.GIF", d.picture(), old_bytes, new_bytes);
}

const char* signal_name(int signal) { return signal == SIGTERM ? "TERM" : signal == SIGHUP ? "HUP" : "INT"; }

class CaughtSignal : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Signals, CaughtSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& test) { return std::string(signal_name(test.param)); });

// The signal still ends the writer, as it would have, but only once the file is
// whole and new and its copy gone.
TEST_P(CaughtSignal, WaitsUntilTheRewriteIsWholeAndThenEndsTheWriter) {
    Disk d;
    const pid_t child = stopped_mid_rewrite(d);
    ASSERT_GT(child, 0) << "no stop fell in the middle of the rewrite";
    const int status = testing_support::signal_and_wait(child, GetParam());
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_EQ(d.whole(), new_bytes);
    EXPECT_TRUE(file_names_in(d.bin()).empty());
    EXPECT_TRUE(pc::dos::recover_interrupted_rewrites().empty());
}

// Killed at every write and flush of the rewrite in place; the next start
// settles what is left: the file is then whole, old or new, and no copy stays.
// Only a file left half-written is put back.
TEST(InterruptedRewrite, AfterAKillAtAnyCallTheNextStartLeavesTheFileWholeAndNoCopy) {
    int put_back = 0;
    for (pc::dos::FileFault kind : {pc::dos::FileFault::write, pc::dos::FileFault::flush}) {
        for (int n = 1; n <= 16; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(n));
            Disk d;
            const pid_t child = testing_support::stopped_replacement("C:\\PICS\\PIC.GIF", new_bytes, kind, n);
            if (child < 0) break;
            const std::string before = file_contents(d.picture());
            const bool half_written = before != old_bytes && before != new_bytes;
            const int status = testing_support::signal_and_wait(child, SIGKILL);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            const auto settled = pc::dos::recover_interrupted_rewrites();
            const std::string now = d.whole();
            EXPECT_TRUE(now == old_bytes || now == new_bytes);
            ASSERT_LE(settled.size(), 1u);
            if (half_written) {
                ++put_back;
                ASSERT_EQ(settled.size(), 1u);
                EXPECT_EQ(settled[0].outcome, Outcome::put_back);
                EXPECT_EQ(settled[0].original, fs::canonical(d.picture()).string());
                EXPECT_EQ(now, old_bytes);
            }
            for (const auto& s : settled) EXPECT_NE(s.outcome, Outcome::kept);
            pc::dos::remove_stale_temporaries("C:\\PICS\\");
            EXPECT_TRUE(file_names_in(d.bin()).empty());
            EXPECT_EQ(file_names_in(d.pics()), (std::vector<std::string>{"LINK.GIF", "PIC.GIF"}));
        }
    }
    EXPECT_GT(put_back, 0) << "no kill fell in the middle of the rewrite";
}

// The copy in the program directory and its record, after a kill in the middle.
struct Leftover {
    fs::path copy, record;
};

Leftover killed_mid_rewrite(const Disk& d) {
    const pid_t child = stopped_mid_rewrite(d);
    EXPECT_GT(child, 0);
    if (child > 0) testing_support::signal_and_wait(child, SIGKILL);
    Leftover left;
    for (const std::string& name : file_names_in(d.bin())) {
        if (name.ends_with(".BAK")) left.copy = d.bin() / name;
        if (name.ends_with(".WHO")) left.record = d.bin() / name;
    }
    return left;
}

struct Meddling {
    const char* what;
    std::function<void(const Disk&, const Leftover&)> change;
    Outcome outcome;
    bool copy_stays;
};

void PrintTo(const Meddling& m, std::ostream* os) { *os << m.what; }

class AfterTheKill : public ::testing::TestWithParam<Meddling> {};

// What happened to the copy or the file between the kill and the next start
// decides what that start does; the picture is never overwritten from a copy
// that is not whole, nor when another file took its place.
TEST_P(AfterTheKill, TheNextStartTrustsOnlyAWholeCopyOfTheSameFile) {
    Disk d;
    const Leftover left = killed_mid_rewrite(d);
    ASSERT_FALSE(left.copy.empty());
    ASSERT_FALSE(left.record.empty());
    GetParam().change(d, left);
    const std::string before = file_contents(d.picture());
    const auto settled = pc::dos::recover_interrupted_rewrites();
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].outcome, GetParam().outcome);
    EXPECT_EQ(fs::exists(left.copy), GetParam().copy_stays);
    if (GetParam().copy_stays) {
        EXPECT_EQ(settled[0].copy, left.copy.string());
        EXPECT_EQ(pc::dos::leftover_backups().size(), 1u) << "still told about";
    }
    if (GetParam().outcome != Outcome::put_back) { EXPECT_EQ(file_contents(d.picture()), before); }
    if (GetParam().outcome == Outcome::put_back) { EXPECT_EQ(d.whole(), old_bytes); }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AfterTheKill,
    ::testing::Values(
        Meddling{"nothing", [](const Disk&, const Leftover&) {}, Outcome::put_back, false},
        Meddling{"copy_cut_short", [](const Disk&, const Leftover& l) { fs::resize_file(l.copy, old_bytes.size() - 1); },
                 Outcome::damaged, false},
        Meddling{"copy_changed",
                 [](const Disk&, const Leftover& l) {
                     std::fstream copy(l.copy, std::ios::binary | std::ios::in | std::ios::out);
                     copy.seekp(1000);
                     copy.put('?');
                 },
                 Outcome::damaged, false},
        Meddling{"file_replaced_by_another",
                 [](const Disk& d, const Leftover&) {
                     std::ofstream(d.pics() / "OTHER.GIF", std::ios::binary) << "the user's own";
                     fs::rename(d.pics() / "OTHER.GIF", d.picture());
                 },
                 Outcome::kept, true},
        Meddling{"file_written_whole_meanwhile",
                 [](const Disk& d, const Leftover&) {
                     std::ofstream(d.picture(), std::ios::binary | std::ios::trunc) << new_bytes;
                 },
                 Outcome::finished, false},
        Meddling{"file_put_back_by_hand",
                 [](const Disk& d, const Leftover&) {
                     std::ofstream(d.picture(), std::ios::binary | std::ios::trunc) << old_bytes;
                 },
                 Outcome::untouched, false}),
    [](const auto& test) { return std::string(test.param.what); });

// A copy another run holds (its writer, or another start settling it) is left
// to that run.
TEST(InterruptedRewrite, ACopyAnotherRunHoldsIsLeftAlone) {
    Disk d;
    const Leftover left = killed_mid_rewrite(d);
    ASSERT_FALSE(left.copy.empty());
    const std::string half = file_contents(d.picture());
    const int fd = ::open(left.copy.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(pc::dos::recover_interrupted_rewrites().empty());
    EXPECT_EQ(file_contents(d.picture()), half);
    ::close(fd);
    ASSERT_EQ(pc::dos::recover_interrupted_rewrites().size(), 1u);
    EXPECT_EQ(d.whole(), old_bytes);
}

// A change written into the file itself (the viewer's palette save): a failure
// at any call puts the old bytes back, a kill at any call leaves the file whole
// once the next start has settled it, and no copy stays either way.
TEST(WriteIntoFile, AFailureOrAKillAtAnyCallLeavesTheOldBytesOrTheNew) {
    const std::string change(768, '\x7E');
    std::string changed = old_bytes;
    changed.replace(13, change.size(), change);
    auto write_change = [&] {
        pc::dos::File file = pc::dos::File::open("C:\\PICS\\PIC.GIF", "r+b");
        if (!file) return -1;
        const int error = pc::dos::write_into_file(
            file, "C:\\PICS\\PIC.GIF", 13, std::span(reinterpret_cast<const uint8_t*>(change.data()), change.size()));
        return file.close() ? error : -1;
    };
    for (pc::dos::FileFault kind : {pc::dos::FileFault::write, pc::dos::FileFault::flush}) {
        int failures = 0, kills = 0;
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(n));
            {
                Disk d;
                pc::dos::inject_file_fault(kind, n, ENOSPC);
                const int error = write_change();
                pc::dos::clear_file_faults();
                if (error != 0) ++failures;
                EXPECT_EQ(d.whole(), error == 0 ? changed : old_bytes);
                EXPECT_TRUE(file_names_in(d.bin()).empty());
            }
            Disk d;
            const pid_t child = ::fork();
            if (child == 0) {
                pc::dos::inject_file_kill(kind, n, SIGKILL);
                _exit(write_change() == 0 ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (WIFSIGNALED(status)) ++kills;
            pc::dos::recover_interrupted_rewrites();
            const std::string now = d.whole();
            EXPECT_TRUE(now == old_bytes || now == changed);
            EXPECT_TRUE(file_names_in(d.bin()).empty());
        }
        EXPECT_GT(failures, 0);
        EXPECT_GT(kills, 0);
    }
}

}  // namespace
