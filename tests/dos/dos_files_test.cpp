// Files on DOS paths: modes, positions, devices, delete and rename.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_search.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/file_contents.h"

namespace {

using pc::dos::File;

// Drives the DOS file calls through DOS paths and checks the outcome on the host disk behind them.
// Tests on the fixture get a new temporary directory booted as C:, so a file changed in one test
// is not there in the next. Data goes in through dos_testing::put and comes back through take,
// which shrinks its string to the bytes really read, so a short read shows as a shorter text. The
// signal test forks a child to be ended, and the EMS test builds a whole machine, so both do
// without the fixture.
std::string take(File& f, size_t n) {
    std::string out(n, '\0');
    size_t got = f.read(std::span(reinterpret_cast<uint8_t*>(out.data()), out.size()));
    out.resize(got);
    return out;
}

class DosFiles : public ::testing::Test {
protected:
    // The files are in place before the boot. In data.bin the digit at each offset is the offset
    // itself, so a wrong position shows in the byte read; "Long Name.gif" is there to be reached
    // by its short name, LONGNA~1.GIF.
    void SetUp() override {
        disk.file("data.bin", "0123456789");
        disk.file("Long Name.gif", "long");
        disk.dir("PICS");
        dos_testing::boot_on(disk);
    }
    testing_support::TempDir disk;
};

TEST_F(DosFiles, ModesCreateTruncateAndAppend) {
    struct Case {
        const char* mode;
        const char* written;
        const char* host_after;  // data.bin started as "0123456789"
    };
    // The 'w' modes drop the ten digits, the 'a' modes add behind them, and "r+b" writes over the
    // start only: "ab" takes the place of "01" and leaves "23456789". The 'b' may be absent or
    // stand after the '+'.
    const std::vector<Case> cases = {
        {"wb", "new", "new"},          {"w", "new", "new"},       {"w+b", "xy", "xy"},
        {"ab", "AB", "0123456789AB"},  {"a+b", "AB", "0123456789AB"}, {"r+b", "ab", "ab23456789"},
        {"rb+", "ab", "ab23456789"},
    };
    for (const auto& c : cases) {
        // The case before has changed the file, so it is put back to ten digits first.
        disk.file("data.bin", "0123456789");
        File f = File::open("C:DATA.BIN", c.mode);
        ASSERT_TRUE(f.is_open()) << c.mode;
        EXPECT_EQ(dos_testing::put(f, c.written), std::string_view(c.written).size()) << c.mode;
        EXPECT_TRUE(f.close()) << c.mode;
        EXPECT_EQ(testing_support::file_contents(disk.path() / "data.bin"), c.host_after) << c.mode;
    }
    File made = File::open("C:MADE.TXT", "wxb");
    ASSERT_TRUE(made.is_open());
    EXPECT_EQ(dos_testing::put(made, "new"), 3u);
    EXPECT_TRUE(made.close());
    EXPECT_EQ(testing_support::file_contents(disk.path() / "MADE.TXT"), "new");
    // A write on a file opened for reading takes no bytes, and the reason stays with the File as
    // EBADF.
    File ro = File::open("C:DATA.BIN", "rb");
    EXPECT_EQ(dos_testing::put(ro, "no"), 0u);
    EXPECT_EQ(ro.error(), EBADF);
}

TEST_F(DosFiles, SeekTellAndByteReads) {
    File f = File::open("C:\\data.bin", "r+b");
    ASSERT_TRUE(f);
    EXPECT_EQ(f.get_byte(), '0');
    // One byte was read before, so these two come from offsets 1 and 2 and the position becomes 3.
    EXPECT_EQ(take(f, 2), "12");
    EXPECT_EQ(f.tell(), 3);
    // Writing after buffered reads lands where the reader stands.
    EXPECT_EQ(dos_testing::put(f, "XY"), 2u);
    EXPECT_EQ(f.tell(), 5);
    EXPECT_EQ(f.get_byte(), '5');
    // Two before the end of ten bytes is offset 8; asking for ten bytes there gives the two that
    // are left, and the next byte read is -1.
    ASSERT_TRUE(f.seek(-2, SEEK_END));
    EXPECT_EQ(take(f, 10), "89");
    EXPECT_EQ(f.get_byte(), -1);
    ASSERT_TRUE(f.seek(0, SEEK_SET));
    EXPECT_EQ(take(f, 10), "012XY56789");
    // The read before ended at offset 10, so four back is 6.
    ASSERT_TRUE(f.seek(-4, SEEK_CUR));
    EXPECT_EQ(f.tell(), 6);
    // A target before the start of the file is refused with EINVAL.
    EXPECT_FALSE(f.seek(-100, SEEK_SET));
    EXPECT_EQ(f.error(), EINVAL);
    // Asking for data or setting the length after buffered reads leaves the
    // reader where it stands.
    ASSERT_TRUE(f.seek(1, SEEK_SET));
    EXPECT_EQ(f.get_byte(), '1');
    // Offset 4 holds data, so it is itself the answer; the reader must stay at 2, as the next
    // lines check.
    EXPECT_EQ(f.next_data(4), 4);
    EXPECT_EQ(f.tell(), 2);
    EXPECT_EQ(f.get_byte(), '2');
    // Cutting ten bytes to eight drops "89". The reader stands at 3 of "012XY567", so five bytes
    // remain.
    ASSERT_TRUE(f.set_length(8));
    EXPECT_EQ(f.tell(), 3);
    EXPECT_EQ(take(f, 10), "XY567");
}

TEST_F(DosFiles, WritePlusTruncatesAndReadsBackLargeData) {
    std::string big;
    // The pattern repeats after 26 bytes and 1000 is no multiple of 26, so a block of 1000 lost or
    // read twice would shift the letters and fail the comparison.
    for (int i = 0; i < 100000; ++i) big += static_cast<char>('a' + i % 26);
    File f = File::open("C:NEW.DAT", "w+b");
    ASSERT_TRUE(f);
    EXPECT_EQ(dos_testing::put(f, big), big.size());
    ASSERT_TRUE(f.seek(0, SEEK_SET));
    std::string back;
    // Three ways of reading follow each other on one position: 7,000 bytes in small blocks, 50,000
    // in one call, and the last 43,000 byte by byte.
    for (int i = 0; i < 7; ++i) back += take(f, 1000);
    back += take(f, 50000);
    // An int, so that the -1 at the end differs from a byte of 0xFF.
    int c;
    while ((c = f.get_byte()) >= 0) back += static_cast<char>(c);
    EXPECT_EQ(back, big);
    f.close();
    EXPECT_EQ(testing_support::file_contents(disk.path() / "NEW.DAT"), big);

    File again = File::open("C:NEW.DAT", "w+b");
    ASSERT_TRUE(again);
    EXPECT_EQ(take(again, 10), "");
    again.close();
    EXPECT_EQ(std::filesystem::file_size(disk.path() / "NEW.DAT"), 0u);
}

TEST_F(DosFiles, OpenFailuresKeepTheErrorNumber) {
    struct Case {
        const char* path;
        const char* mode;
        int error;
    };
    // A path through a missing directory gives ENOENT, one through a plain file ENOTDIR, and a
    // pattern is not taken as a name to create. 'x' goes with 'w' only: with 'a' or 'r' the mode
    // itself is refused.
    const std::vector<Case> cases = {
        {"C:MISSING.GIF", "rb", ENOENT}, {"C:\\NODIR\\X.GIF", "wb", ENOENT}, {"C:DATA.BIN", "q", EINVAL},
        {"C:DATA.BIN", "", EINVAL},      {"C:PICS", "rb", EISDIR},            {"C:*.GIF", "wb", ENOENT},
        {"C:DATA.BIN\\X", "rb", ENOTDIR},
        // An exclusive creation never opens a file that is there, under any of its names.
        {"C:DATA.BIN", "wxb", EEXIST},   {"C:data.bin", "wbx", EEXIST},       {"C:LONGNA~1.GIF", "wx", EEXIST},
        {"C:DATA.BIN", "ax", EINVAL},    {"C:DATA.BIN", "rx", EINVAL},
    };
    for (const auto& c : cases) {
        File f = File::open(c.path, c.mode);
        EXPECT_FALSE(f.is_open()) << c.path;
        EXPECT_EQ(f.error(), c.error) << c.path;
        // The number must be in both places, since a caller may have dropped the File that failed.
        EXPECT_EQ(pc::dos::last_error(), c.error) << c.path;
    }
}

TEST_F(DosFiles, MovedFilesKeepTheirStream) {
    File a = File::open("C:DATA.BIN", "rb");
    File b = std::move(a);
    // The File moved from is read on purpose: it must count as closed, or two objects would hold
    // one stream.
    EXPECT_FALSE(a.is_open());
    EXPECT_EQ(take(b, 3), "012");
    File c;
    // The position moves along with the stream, so c goes on at "345" after b has read "012".
    c = std::move(b);
    EXPECT_EQ(take(c, 3), "345");
}

TEST_F(DosFiles, NulDevice) {
    // The device is found in either case and behind a directory. Writes report their full count,
    // yet nothing can be read back.
    for (const char* name : {"NUL", "nul", "C:\\PICS\\NUL"}) {
        File f = File::open(name, "w+b");
        ASSERT_TRUE(f.is_open()) << name;
        EXPECT_EQ(dos_testing::put(f, "gone"), 4u);
        EXPECT_EQ(take(f, 4), "");
        EXPECT_EQ(f.get_byte(), -1);
    }
    EXPECT_FALSE(std::filesystem::exists(disk.path() / "NUL"));
}

TEST_F(DosFiles, PrinterPortsAppendToTheirHostFile) {
    // Boots a second time, over the boot of SetUp, because the printer's host file is given in the
    // machine profile.
    pc::MachineProfile profile = dos_testing::profile_with({{'C', disk.path().string()}});
    profile.lpt[0] = (disk.path() / "printer.out").string();
    pc::dos::boot(profile, disk.path().string(), (disk.path() / "pictra").string());
    // Mode "wb" would empty an ordinary file, but a second job on the port must follow the first.
    for (const char* job : {"first ", "second"}) {
        File f = File::open("LPT1", "wb");
        ASSERT_TRUE(f.is_open());
        EXPECT_EQ(dos_testing::put(f, job), std::string_view(job).size());
        EXPECT_TRUE(f.close());
    }
    EXPECT_EQ(testing_support::file_contents(disk.path() / "printer.out"), "first second");
    EXPECT_FALSE(File::open("LPT1", "rb"));
    EXPECT_EQ(pc::dos::last_error(), EACCES);
    // Only lpt[0], the port LPT1, was given a host file, so LPT2 fails with ENXIO. The File is a
    // temporary here, so the reason is read from last_error.
    EXPECT_FALSE(File::open("LPT2", "wb"));
    EXPECT_EQ(pc::dos::last_error(), ENXIO);
}

TEST_F(DosFiles, RemoveAndRename) {
    struct Case {
        const char* from;
        const char* to;
        int error;
        const char* host_after;  // the host name that holds the data afterwards
    };
    disk.file("keep.gif", "keep");
    // The order matters: each case starts from the name the earlier ones left. The data "long"
    // goes to SHORT.GIF, stays there when KEEP.GIF is taken, then moves into PICS.
    const std::vector<Case> cases = {
        {"C:LONGNA~1.GIF", "C:SHORT.GIF", 0, "SHORT.GIF"},
        {"C:SHORT.GIF", "C:KEEP.GIF", EEXIST, "SHORT.GIF"},
        {"C:SHORT.GIF", "C:PICS\\Moved.gif", 0, "PICS/Moved.gif"},
        {"C:NOPE.GIF", "C:X.GIF", ENOENT, nullptr},
        {"C:PICS\\MOVED.GIF", "C:\\NODIR\\X.GIF", ENOENT, "PICS/Moved.gif"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pc::dos::rename_file(c.from, c.to), c.error) << c.from << " -> " << c.to;
        if (c.host_after) {
            EXPECT_EQ(testing_support::file_contents(disk.path() / c.host_after), "long") << c.from;
        }
    }
    EXPECT_EQ(testing_support::file_contents(disk.path() / "keep.gif"), "keep");

    EXPECT_EQ(pc::dos::remove_file("C:PICS\\MOVED.GIF"), 0);
    EXPECT_FALSE(std::filesystem::exists(disk.path() / "PICS/Moved.gif"));
    EXPECT_EQ(pc::dos::remove_file("C:PICS\\MOVED.GIF"), ENOENT);
    EXPECT_EQ(pc::dos::last_error(), ENOENT);
    EXPECT_NE(pc::dos::remove_file("C:PICS"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(disk.path() / "PICS"));
}

// Positions past 4 GiB, as host files may have them; the length set either way.
TEST_F(DosFiles, PositionsAndLengthsPastFourGibibytes) {
    // More than 32 bits can hold: cut to 32 bits it would be 705,032,704.
    constexpr int64_t far = 5'000'000'000;
    File f = File::open("C:\\BIG.BIN", "w+b");
    ASSERT_TRUE(f);
    // The file is still empty; a seek past its end is allowed, and the write after it begins
    // there.
    ASSERT_TRUE(f.seek(far, SEEK_SET));
    EXPECT_EQ(f.tell(), far);
    EXPECT_EQ(dos_testing::put(f, "end"), 3u);
    EXPECT_EQ(f.tell(), far + 3);
    ASSERT_TRUE(f.seek(-3, SEEK_END));
    EXPECT_EQ(f.tell(), far);
    EXPECT_EQ(take(f, 3), "end");

    // set_length cuts or extends by a hole and leaves the position alone.
    ASSERT_TRUE(f.seek(10, SEEK_SET));
    ASSERT_TRUE(f.set_length(far + 1));
    EXPECT_EQ(f.tell(), 10);
    EXPECT_EQ(std::filesystem::file_size(disk.path() / "BIG.BIN"), static_cast<uintmax_t>(far + 1));
    ASSERT_TRUE(f.set_length(6));
    EXPECT_EQ(std::filesystem::file_size(disk.path() / "BIG.BIN"), 6u);
    // The fault counts as a write but meets set_length here: the call must fail with ENOSPC and
    // leave the length at 6.
    pc::dos::inject_file_fault(pc::dos::FileFault::write, 1, ENOSPC);
    EXPECT_FALSE(f.set_length(100));
    EXPECT_EQ(f.error(), ENOSPC);
    pc::dos::clear_file_faults();
    EXPECT_EQ(std::filesystem::file_size(disk.path() / "BIG.BIN"), 6u);

    // A directory listing shows DOS's 32-bit size: a larger file shows the largest.
    ASSERT_TRUE(f.set_length(far));
    f.close();
    pc::dos::DirectorySearch search;
    ASSERT_TRUE(search.find_first("C:\\BIG.BIN", 0));
    EXPECT_EQ(search.entry().size, 0xFFFFFFFFu);
}

// A file created with 'x' is begun by this run alone: a signal that ends the run
// before it is closed removes it, so no cut-short text is left under its name;
// one closed is kept, whatever comes after.
TEST(DosFileBegun, GoesWhenASignalEndsTheRunBeforeItIsClosed) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool closed : {false, true}) {
            SCOPED_TRACE(std::to_string(signal) + (closed ? " after the close" : " before the close"));
            testing_support::TempDir disk;
            // The signal must end a process, so a child takes it and the test lives on to look at
            // the disk.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                dos_testing::boot_on(disk);
                File note = File::open("C:NOTE.TXT", "wxb");
                // The child leaves by _exit, so it runs none of the test program's own ending. The
                // codes tell what went wrong: 4 for the open or write, 5 for the close, 3 for a
                // signal that did not end it.
                if (!note || dos_testing::put(note, "half a comment") != 14) _exit(4);
                if (closed && !note.close()) _exit(5);
                ::raise(signal);
                _exit(3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(std::filesystem::exists(disk.path() / "NOTE.TXT"), closed);
        }
    }
}

TEST(DosEmsDevice, OpensOnlyWhenEmsIsPresent) {
    for (bool ems : {true, false}) {
        testing_support::HeadlessPc machine(ems ? "ems=on" : "ems=off");
        for (const char* name : {"EMMXXXX0", "emmxxxx0", "C:\\DEV\\EMMXXXX0"}) {
            File f = File::open(name, "rb");
            EXPECT_EQ(f.is_open(), ems) << name;
            if (ems) {
                uint8_t b[4];
                EXPECT_EQ(f.read(b), 0u);
            }
        }
        // Even with EMS present the device opens for reading only.
        if (ems) {
            EXPECT_FALSE(File::open("EMMXXXX0", "wb").is_open());
        }
    }
}

}  // namespace
