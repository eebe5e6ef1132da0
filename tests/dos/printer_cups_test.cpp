// Printer ports on CUPS queues, against a private CUPS server: each print is
// one raw job that arrives byte for byte; a print that fails on the way is
// cancelled and never prints; no server, or one that does not answer, is an
// error within the limit.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "platform/host/cups_job.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/private_cups_server.h"

namespace {

using pc::dos::File;
using pc::dos::FileFault;
using testing_support::PrivateCupsServer;

// Every byte value, and more than one write step of the connection.
std::string binary_print() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += std::string(100 * 1024, 'p');
    return bytes + "\x1b@end\f";
}

void boot_with_lpt(const testing_support::TempDir& disk, size_t port, const std::optional<std::string>& mapping) {
    pc::MachineProfile profile = dos_testing::profile_with({{'C', disk.path().string()}});
    if (mapping) profile.lpt[port] = *mapping;
    pc::install_cups_printing();
    pc::dos::boot(profile, disk.path().string(), (disk.path() / "pictra").string());
}

bool print(const std::string& name, const std::string& bytes) {
    File f = File::open(name, "wb");
    if (!f) return false;
    dos_testing::put(f, bytes);
    return f.close();
}

class PrinterOnCups : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<PrivateCupsServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { ASSERT_EQ(server->failure(), "") << "a private CUPS server is needed"; }
    void TearDown() override { pc::dos::clear_file_faults(); }

    // A print the queue receives after everything it has received so far, so
    // that what a failed print before it sent would show.
    void expect_next_print_arrives_alone(const std::string& queue, const std::string& before) {
        boot_with_lpt(disk, 0, "cups:" + queue);
        ASSERT_TRUE(print("LPT1", "after\f"));
        EXPECT_EQ(server->received(queue, before.size() + 6), before + "after\f");
    }

    static inline std::unique_ptr<PrivateCupsServer> server;
    testing_support::TempDir disk;
};

struct Route {
    const char* what;
    size_t port;
    std::optional<std::string> mapping;  // nothing: the port left unmapped
    const char* dos_name;
    const char* queue;  // where the print must arrive
    const char* other;  // and where not
};

class PrintRoutes : public PrinterOnCups, public ::testing::WithParamInterface<Route> {};

TEST_P(PrintRoutes, ArriveExactlyInTheirQueue) {
    const Route& route = GetParam();
    const std::string bytes = binary_print();
    const std::string before = server->received(route.queue);
    const std::string other_before = server->received(route.other);
    boot_with_lpt(disk, route.port, route.mapping);
    ASSERT_TRUE(print(route.dos_name, bytes)) << pc::dos::last_error();
    EXPECT_EQ(server->received(route.queue, before.size() + bytes.size()), before + bytes);
    EXPECT_EQ(server->received(route.other), other_before);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PrintRoutes,
    ::testing::Values(Route{"named_queue", 0, "cups:second", "LPT1", "second", "capture"},
                      Route{"default_destination", 0, "cups:", "PRN", "capture", "second"},
                      Route{"lpt1_unmapped", 0, std::nullopt, "lpt1", "capture", "second"},
                      Route{"lpt3_named", 2, "cups:second", "C:\\PICS\\LPT3", "second", "capture"}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(PrinterOnCups, AQueueTheServerDoesNotKnowDoesNotOpen) {
    boot_with_lpt(disk, 0, "cups:no-such-queue");
    EXPECT_FALSE(File::open("LPT1", "wb"));
    EXPECT_EQ(pc::dos::last_error(), ENXIO);
}

struct JobFault {
    const char* what;
    FileFault kind;
};

class FailedCupsJob : public PrinterOnCups, public ::testing::WithParamInterface<JobFault> {};

TEST_P(FailedCupsJob, IsReportedAndNeverPrints) {
    const std::string before = server->received("second");
    boot_with_lpt(disk, 0, "cups:second");
    File f = File::open("LPT1", "wb");
    ASSERT_TRUE(f.is_open());
    dos_testing::put(f, binary_print());
    pc::dos::inject_file_fault(GetParam().kind, 1, EIO);
    EXPECT_FALSE(f.close());
    EXPECT_EQ(f.error(), EIO);
    pc::dos::clear_file_faults();
    expect_next_print_arrives_alone("second", before);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedCupsJob,
                         ::testing::Values(JobFault{"write", FileFault::write}, JobFault{"close", FileFault::close}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST_F(PrinterOnCups, AnAbandonedPrintCreatesNoJob) {
    const std::string before = server->received("second");
    boot_with_lpt(disk, 0, "cups:second");
    {
        File f = File::open("LPT1", "wb");
        ASSERT_TRUE(f.is_open());
        dos_testing::put(f, "abandoned");
    }
    expect_next_print_arrives_alone("second", before);
}

// A server that goes away between the open and the close, and is then gone.
TEST(PrinterOnStoppedCups, FailsAndPrintsNothing) {
    PrivateCupsServer server;
    ASSERT_EQ(server.failure(), "") << "a private CUPS server is needed";
    testing_support::TempDir disk;
    boot_with_lpt(disk, 0, "cups:");
    File f = File::open("LPT1", "wb");
    ASSERT_TRUE(f.is_open());
    dos_testing::put(f, "never printed");
    server.stop();
    EXPECT_FALSE(f.close());
    EXPECT_NE(f.error(), 0);
    EXPECT_FALSE(File::open("LPT1", "wb"));
    EXPECT_NE(pc::dos::last_error(), 0);
    EXPECT_EQ(server.received("capture"), "");
}

// A socket that takes the connection and never answers stands for a server that
// hangs: the print fails within the limit instead of waiting for ever.
TEST(PrinterOnSilentCups, FailsWithinTheLimit) {
    testing_support::TempDir disk;
    const std::string path = (disk.path() / "silent.sock").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    const testing_support::CupsServerSetting silent(path);
    for (const char* mapping : {"cups:", "cups:second"}) {
        boot_with_lpt(disk, 0, mapping);
        pc::dos::set_printer_wait_limit(std::chrono::milliseconds(300));
        File f = File::open("LPT1", "wb");
        if (f.is_open()) {
            dos_testing::put(f, "stuck");
            EXPECT_FALSE(f.close()) << mapping;
        } else {
            EXPECT_EQ(f.error(), ETIMEDOUT) << mapping;
        }
    }
    ::close(listener);
}

}  // namespace
