// C library streams on host files for a library that reads and writes through
// FILE*: opened as fopen opens them, failures and injected faults reported,
// the open of a FIFO a blocking call.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_stream.h"
#include "platform/host/signals.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/file_contents.h"

namespace {

class DosStreams : public ::testing::Test {
protected:
    void SetUp() override {
        disk.file("in.txt", "abc");
        dos_testing::boot_on(disk);
    }
    std::string host(const char* name) const { return (disk.path() / name).string(); }
    testing_support::TempDir disk;
};

TEST_F(DosStreams, ReadsAndWritesHostFiles) {
    pc::dos::Stream in = pc::dos::open_host_stream(host("in.txt"), "rb");
    ASSERT_TRUE(in);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, in.get()), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");

    {
        pc::dos::Stream out = pc::dos::open_host_stream(host("out.txt"), "wb");
        ASSERT_TRUE(out);
        EXPECT_EQ(std::fputs("written", out.get()), 1);
    }
    EXPECT_EQ(testing_support::file_contents(disk.path() / "out.txt"), "written") << "closed by the Stream";
}

TEST_F(DosStreams, AFailedOpenReportsItsError) {
    errno = 0;
    EXPECT_FALSE(pc::dos::open_host_stream(host("missing.txt"), "rb"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(pc::dos::last_error(), ENOENT);
    EXPECT_FALSE(pc::dos::open_host_stream(host("no/such/dir.txt"), "wb"));
    EXPECT_EQ(pc::dos::last_error(), ENOENT);
}

// Only an open for writing counts as one: a full disk or a failing device
// refuses it, and no file is made.
TEST_F(DosStreams, AnInjectedFaultRefusesTheOpenForWriting) {
    pc::dos::inject_file_fault(pc::dos::FileFault::open_for_writing, 2, ENOSPC);
    EXPECT_TRUE(pc::dos::open_host_stream(host("in.txt"), "rb")) << "reading is not counted";
    EXPECT_TRUE(pc::dos::open_host_stream(host("first.txt"), "wb"));
    errno = 0;
    EXPECT_FALSE(pc::dos::open_host_stream(host("second.txt"), "ab"));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(pc::dos::last_error(), ENOSPC);
    EXPECT_FALSE(std::filesystem::exists(disk.path() / "second.txt"));
    EXPECT_TRUE(pc::dos::open_host_stream(host("third.txt"), "wb")) << "a fault fires once";
    pc::dos::clear_file_faults();
}

TEST_F(DosStreams, SameFileThroughLinksOnly) {
    pc::dos::Stream in = pc::dos::open_host_stream(host("in.txt"), "rb");
    ASSERT_TRUE(in);
    disk.file("other.txt", "abc");
    std::filesystem::create_symlink(disk.path() / "in.txt", disk.path() / "link.txt");
    std::filesystem::create_hard_link(disk.path() / "in.txt", disk.path() / "hard.txt");
    EXPECT_TRUE(pc::dos::same_host_file(in.get(), host("in.txt")));
    EXPECT_TRUE(pc::dos::same_host_file(in.get(), host("link.txt")));
    EXPECT_TRUE(pc::dos::same_host_file(in.get(), host("hard.txt")));
    EXPECT_FALSE(pc::dos::same_host_file(in.get(), host("other.txt"))) << "same bytes, another file";
    EXPECT_FALSE(pc::dos::same_host_file(in.get(), host("missing.txt")));
}

// A FIFO opens once its other end comes; while the open waits it is a blocking
// call, so a signal deferred to a safe point ends the program at once.
TEST_F(DosStreams, AFifoOpensWhenItsOtherEndComes) {
    const std::string fifo = host("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pc::dos::Stream out = pc::dos::open_host_stream(fifo, "wb");
        if (out) std::fputs("through", out.get());
    });
    pc::dos::Stream in = pc::dos::open_host_stream(fifo, "rb");
    ASSERT_TRUE(in);
    char buffer[16] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, in.get()), 7u);
    EXPECT_EQ(std::string(buffer, 7), "through");
    writer.join();
}

TEST_F(DosStreams, ASignalWhileAFifoOpenWaitsEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string fifo = host("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EXIT(
        {
            pc::signals::defer_interrupts([](int) { std::_Exit(3); });
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ::kill(::getpid(), SIGTERM);
                // Should the signal only be recorded, the open would wait for ever.
                std::this_thread::sleep_for(std::chrono::seconds(2));
                std::_Exit(4);
            }).detach();
            pc::dos::open_host_stream(fifo, "rb");
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
}

}  // namespace
