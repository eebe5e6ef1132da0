// The built shell on a terminal, ended by a signal or by Ctrl+C: it dies of that
// signal, as its parent must see, gives the terminal back (unless nothing could:
// a kill, a closed terminal), and leaves no swap file behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/headless_pc.h"
#include "tests/support/open_files.h"
#include "tests/support/pty_session.h"
#include "tests/support/subprocess.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

struct Ending {
    const char* name;
    int signal;      // the signal the shell must die of
    bool typed;      // Ctrl+C at the keyboard instead of a signal sent to it
    bool hang_up;    // the terminal itself closed
    bool caught = true;  // the shell can give the terminal back (not for SIGKILL)
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class EndedBySignal : public testing_support::PtySession, public testing::WithParamInterface<Ending> {
protected:
    TempDir dir;
    fs::path bin = dir.dir("bin");

    // A program directory of its own, without the viewer, so the screen comes at once.
    void start_shell() {
        for (const char* f : {"pictra", "PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"})
            fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, bin / f);
        dir.file("pics/A.GIF");
        const struct winsize size {30, 100, 0, 0};
        std::string program = (bin / "pictra").string();
        std::string pictures = (dir.path() / "pics").string();
        start(size, [&] {
            if (chdir(pictures.c_str()) != 0) return 126;
            testing_support::exec_program(program, {}, "ems=off,names=dos");
            return 127;
        });
    }
};

TEST_P(EndedBySignal, LeavesNoSwapFileAndTheTerminalAsFound) {
    const Ending& ending = GetParam();
    start_shell();
    // The key bar is the last thing start-up paints; the main loop waits for a key.
    ASSERT_TRUE(read_until("ENTER"));
    ASSERT_TRUE(read_until("A.GIF"));
    // What the program directory held before the run: the program and its data.
    const std::vector<std::string> program_files{"PICTRA.HLI", "PICTRA.HLP", "PICTRA.MSG", "pictra"};
    EXPECT_EQ(testing_support::files_open_in(child, bin), 4) << "the run keeps its four swap files without EMS";
    if (ending.typed) {
        type("\x03");
    } else if (ending.hang_up) {
        close(master);
        master = -1;
    } else {
        kill(child, ending.signal);
    }
    int status = reap();
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), ending.signal);
    EXPECT_EQ(testing_support::file_names_in(bin), program_files);
    if (!ending.hang_up && ending.caught) {
        EXPECT_TRUE(read_until("\x1b[?1049l")) << "the alternate screen is left";
        expect_modes_restored();
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, EndedBySignal,
                         testing::Values(Ending{"interrupt", SIGINT, false, false},
                                         Ending{"termination", SIGTERM, false, false},
                                         Ending{"hang_up_signal", SIGHUP, false, false},
                                         Ending{"ctrl_c_typed", SIGINT, true, false},
                                         Ending{"terminal_closed", SIGHUP, false, true},
                                         Ending{"killed", SIGKILL, false, false, false}),
                         [](const testing::TestParamInfo<Ending>& p) { return std::string(p.param.name); });

}  // namespace
