// The built viewer's first start (no LUMAREX.CFG) on a (pseudo) terminal. There
// the adapter is the machine's emulation of the profile's, which the probes
// always find right: it is taken without a question and kept as a yes would
// keep it. An adapter the profile names is a choice made on purpose, and the
// question, with the keys that answer it, comes as ever.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/pty_session.h"

namespace {

namespace fs = std::filesystem;

struct FirstStartCase {
    const char* name;
    const char* profile;
    bool asks;
    const char* kept;  // LUMAREX.CFG afterwards
};

void PrintTo(const FirstStartCase& c, std::ostream* os) { *os << c.name; }

class ViewerFirstStart : public testing_support::PtySession, public testing::WithParamInterface<FirstStartCase> {
protected:
    testing_support::TempDir dir;
};

TEST_P(ViewerFirstStart, AsksOnlyAboutANamedAdapter) {
    const FirstStartCase& c = GetParam();
    // A program directory of its own, without the viewer's settings.
    const fs::path program = dir.path() / "lumarex";
    fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "lumarex", program);
    const std::string missing = (dir.path() / "NOFILE.GIF").string();
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    start(ws, [&] {
        setenv("PICTRA_MACHINE", c.profile, 1);
        execl(program.c_str(), program.c_str(), missing.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    if (c.asks) {
        ASSERT_TRUE(read_until("Is this correct? (Y/N)"));
        type("y");
    }
    int status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(5), status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    expect_left_on_the_screen("\nError opening " + missing + "\n");
    if (!c.asks) {
        EXPECT_EQ(output.find("correct?"), std::string::npos) << output;
    }
    EXPECT_EQ(testing_support::file_contents(dir.path() / "LUMAREX.CFG"), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ViewerFirstStart,
                         testing::Values(FirstStartCase{"DefaultAdapter", "graphics=blocks,clock=virtual", false, "259"},
                                         FirstStartCase{"NamedVesa", "adapter=vesa,graphics=blocks,clock=virtual",
                                                        true, "259"},
                                         FirstStartCase{"NamedTseng", "adapter=tseng,graphics=blocks,clock=virtual",
                                                        true, "46"}),
                         [](const testing::TestParamInfo<FirstStartCase>& p) { return std::string(p.param.name); });

}  // namespace
