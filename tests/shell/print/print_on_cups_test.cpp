// P through a CUPS server of the test's own with the supplied printer files:
// the shell's first print on an unmapped LPT1 reaches the server's default
// queue as one job, byte for byte; with the server gone, the error box and
// nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/dos/dos_program_directory.h"
#include "tests/shell/printer_fixtures.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/headless_pc.h"
#include "tests/support/private_cups_server.h"
#include "uilib/key_codes.h"

using namespace printer_fixtures;
namespace fs = std::filesystem;

namespace {

class PrintOnCups : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(server.failure(), "") << "a private CUPS server is needed";
        pics.file("HELLO.GIF", hello_gif);
        // LPT1 is left unmapped: it leads to the server's default destination.
        machine = std::make_unique<testing_support::HeadlessPc>("mouse=on,drives=C:/;D:" + pics.path().string(),
                                                               pics.path());
        for (const char* f : {"PICTRA.GPD", "EPSONFX.DRV"})
            fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, machine->program_directory() / f);
    }
    pc::ScriptedInput& input() { return machine->input(); }

    testing_support::PrivateCupsServer server;
    testing_support::TempDir pics;
    std::unique_ptr<testing_support::HeadlessPc> machine;
};

TEST_F(PrintOnCups, TheFirstPrintReachesTheDefaultQueueAndAGoneServerIsAnError) {
    // The Epson FX: reset, the PC character table, then the first font in name
    // order, Condensed 17 (draft, pica, condensed): its ESC x 0 sends a 0.
    const std::string job = sent(std::string("\x1b@\x1bt\x01\x1bx\x00\x1bP\x0f", 11), "Hello");
    input().key('p').key('p').check([] { EXPECT_TRUE(screen_shows("Epson FX, LX, MX (9-pin ESC/P)")); });
    input().key(key::enter).key('1').check([] { EXPECT_TRUE(screen_shows("Condensed 17")); });
    input().key(key::enter).check([&] {
        EXPECT_EQ(server.received("capture", job.size()), job);
        EXPECT_EQ(server.received("second"), "");
        server.stop();
    });
    // The choice is kept: the next print asks only for the font.
    input().key('p').key('p').key(key::enter).check([] {
        expect_yellow_notice(25, 53, -1, "Error writing to printer");
    });
    input().key(' ').key(key::f3);
    EXPECT_EQ(shell_test::run_shell(), 0);
    EXPECT_TRUE(input().done());
    EXPECT_EQ(file_contents(machine->program_directory() / "DEFAULT.GPD").substr(0, 12), std::string("1EPSONFX.DRV"));
    EXPECT_EQ(server.received("capture"), job);
    EXPECT_EQ(temporaries_in(machine->program_directory()), std::vector<std::string>{});
}

}  // namespace
