// Printer ports mapped to host files, FIFOs and devices: each print arrives
// whole at close(), a failed one leaves nothing and says so, none hangs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/file_contents.h"

namespace {

using pc::dos::File;
using pc::dos::FileFault;

class PrinterPorts : public ::testing::Test {
protected:
    void SetUp() override { boot_with_lpt1(printer_file().string()); }
    void TearDown() override { pc::dos::clear_file_faults(); }

    void boot_with_lpt1(const std::string& mapping) {
        pc::MachineProfile profile = dos_testing::profile_with({{'C', disk.path().string()}});
        profile.lpt[0] = mapping;
        pc::dos::boot(profile, disk.path().string(), (disk.path() / "pictra").string());
        pc::dos::set_printer_wait_limit(std::chrono::milliseconds(300));
    }
    std::filesystem::path printer_file() const { return disk.path() / "printer.out"; }
    std::string printed() const { return testing_support::file_contents(printer_file()); }

    testing_support::TempDir disk;
};

// Two programs printing at once: each print lands in one piece, in the order
// they were closed, however their writes were interleaved.
TEST_F(PrinterPorts, EachPrintIsAppendedWholeWhenItIsClosed) {
    File first = File::open("LPT1", "wb");
    File second = File::open("PRN", "ab");
    ASSERT_TRUE(first.is_open());
    ASSERT_TRUE(second.is_open());
    EXPECT_EQ(dos_testing::put(first, "a1"), 2u);
    EXPECT_EQ(dos_testing::put(second, "b1"), 2u);
    EXPECT_EQ(dos_testing::put(first, "a2\f"), 3u);
    EXPECT_EQ(dos_testing::put(second, "b2\f"), 3u);
    EXPECT_EQ(printed(), "");
    EXPECT_TRUE(second.close());
    EXPECT_TRUE(first.close());
    EXPECT_EQ(printed(), "b1b2\fa1a2\f");
}

TEST_F(PrinterPorts, AnAbandonedPrintSendsNothing) {
    {
        File f = File::open("LPT1", "wb");
        ASSERT_TRUE(f.is_open());
        dos_testing::put(f, "never");
    }
    {
        File f = File::open("LPT1", "wb");
        ASSERT_TRUE(f.is_open());
        dos_testing::put(f, "dropped too");
        f = File::open("C:\\OTHER.TXT", "wb");  // the print's File taken over
    }
    EXPECT_EQ(printed(), "");
}

struct DeliveryFault {
    const char* what;
    FileFault kind;
};

class FailedPrintToFile : public PrinterPorts, public ::testing::WithParamInterface<DeliveryFault> {};

// Whichever step fails, the file keeps what it held and close() reports the
// error; the next print goes through.
TEST_P(FailedPrintToFile, LeavesTheFileAsItWas) {
    disk.file("printer.out", "earlier job\f");
    File f = File::open("LPT1", "wb");
    ASSERT_TRUE(f.is_open());
    EXPECT_EQ(dos_testing::put(f, std::string(10000, 'x')), 10000u);
    pc::dos::inject_file_fault(GetParam().kind, 1, ENOSPC);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(f.error(), ENOSPC);
    EXPECT_EQ(printed(), "earlier job\f");

    File next = File::open("LPT1", "wb");
    dos_testing::put(next, "next");
    EXPECT_TRUE(next.close());
    EXPECT_EQ(printed(), "earlier job\fnext");
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedPrintToFile,
                         ::testing::Values(DeliveryFault{"write", FileFault::write},
                                           DeliveryFault{"close", FileFault::close}),
                         [](const auto& test) { return std::string(test.param.what); });

// Another program's print that does not end keeps this one waiting only for the
// limit; it is then not printed, and the other's lock is left alone.
TEST_F(PrinterPorts, APrintWaitsForAnotherOnlyForTheLimit) {
    disk.file("printer.out", "");
    const int holder = ::open(printer_file().c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    File f = File::open("LPT1", "wb");
    ASSERT_TRUE(f.is_open());
    dos_testing::put(f, "waiting");
    EXPECT_FALSE(f.close());
    EXPECT_EQ(f.error(), ETIMEDOUT);
    ::close(holder);
    EXPECT_EQ(printed(), "");
}

// A FIFO stands for a printer device: it opens only with a reader, and a print
// the reader does not take in time fails instead of hanging.
TEST_F(PrinterPorts, AFifoPortNeedsAReaderThatTakesThePrint) {
    const auto fifo = disk.path() / "lp0";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    boot_with_lpt1(fifo.string());
    EXPECT_FALSE(File::open("LPT1", "wb"));
    EXPECT_EQ(pc::dos::last_error(), ENXIO);

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::string small = std::string("\x1b@", 2) + "Hi\r\n\f";
    File taken = File::open("LPT1", "wb");
    ASSERT_TRUE(taken.is_open());
    dos_testing::put(taken, small);
    EXPECT_TRUE(taken.close());
    std::string got(64, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ASSERT_GE(n, 0);
    got.resize(static_cast<size_t>(n));
    EXPECT_EQ(got, small);

    // More than the pipe holds, and nobody reads.
    File stuck = File::open("LPT1", "wb");
    ASSERT_TRUE(stuck.is_open());
    dos_testing::put(stuck, std::string(1 << 20, 'x'));
    EXPECT_FALSE(stuck.close());
    EXPECT_EQ(stuck.error(), ETIMEDOUT);

    // The reader goes away: the print fails, and the program goes on.
    File orphaned = File::open("LPT1", "wb");
    ASSERT_TRUE(orphaned.is_open());
    ::close(reader);
    dos_testing::put(orphaned, "lost");
    EXPECT_FALSE(orphaned.close());
    EXPECT_EQ(orphaned.error(), EPIPE);
}

TEST_F(PrinterPorts, AMissingDeviceIsNotMadeAFile) {
    const std::string device = "/dev/pictra-no-such-printer";
    boot_with_lpt1(device);
    EXPECT_FALSE(File::open("LPT1", "wb"));
    EXPECT_EQ(pc::dos::last_error(), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(device));
}

TEST_F(PrinterPorts, UnmappedLpt1WithoutAServerDoesNotOpen) {
    pc::dos::boot(dos_testing::profile_with({{'C', disk.path().string()}}), disk.path().string(),
                  (disk.path() / "pictra").string());
    File f = File::open("LPT1", "wb");
    EXPECT_FALSE(f.is_open());
    EXPECT_NE(f.error(), 0);
    EXPECT_FALSE(File::open("LPT2", "wb"));
    EXPECT_EQ(pc::dos::last_error(), ENXIO);
}

}  // namespace
