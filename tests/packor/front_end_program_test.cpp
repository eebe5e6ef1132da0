// The built packor as its users start it: from a script with no terminal
// (standard input /dev/null), and on a terminal that an interrupt must leave
// as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/packor/front_end_support.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/pty_session.h"
#include "tests/support/subprocess.h"

namespace {

namespace fs = std::filesystem;

const std::string packor_path = std::string(PICTRA_PROGRAM_DIR) + "/packor";

// On the terminal of a pseudo-terminal session, which has already left the
// runner's screen out of the environment.
[[noreturn]] void exec_packor(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = arguments;
    words.insert(words.begin(), packor_path);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    unsetenv("PICTRA_MACHINE");
    execv(packor_path.c_str(), argv.data());
    _exit(127);
}

testing_support::ProcessResult run_packor(const std::vector<std::string>& arguments) {
    return testing_support::run_without_terminal(packor_path, arguments);
}

class WithoutTerminal : public testing::Test {
protected:
    testing_support::TempDir dir;
    fs::path jpg = dir.path() / "out.jpg";
};

TEST_F(WithoutTerminal, ConvertsSilently) {
    const fs::path gif = dir.file("in.gif", front_end_test::gif_file(64, 48));
    const testing_support::ProcessResult o = run_packor({gif.string(), jpg.string()});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(front_end_test::read_jpeg_header(jpg).ok);
}

TEST_F(WithoutTerminal, UsageNamesTheProgramByItsPath) {
    const testing_support::ProcessResult o = run_packor({});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind(packor_path + ": must name one input and one output file\nusage: " + packor_path +
                                     " [switches] inputfile outputfile\n",
                                 0),
              0u)
        << o.err;
}

TEST_F(WithoutTerminal, WarningIsOneLineAndStatusTwo) {
    const fs::path gif = dir.file("in.gif", front_end_test::gif_file_ending_early(64, 48, 100));
    const testing_support::ProcessResult o = run_packor({gif.string(), jpg.string()});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "Premature end of GIF image\n");
}

TEST_F(WithoutTerminal, TheInputIsNeverTheOutput) {
    const std::string picture = front_end_test::gif_file(16, 16);
    const fs::path gif = dir.file("in.gif", picture);
    fs::create_symlink(gif, dir.path() / "link.gif");
    for (const fs::path& output : {gif, dir.path() / "link.gif"}) {
        const testing_support::ProcessResult o = run_packor({gif.string(), output.string()});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, packor_path + ": input and output are the same file\n");
        EXPECT_EQ(testing_support::file_contents(gif), picture);
    }
}

struct ErrorCase {
    std::vector<std::string> words;  // IN and BIG are good GIFs, EMPTY an empty file, OUT the output
    std::string error_text;
    bool output_exists;
};

class ProgramErrors : public WithoutTerminal, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ProgramErrors, StatusOneAndTheText) {
    const fs::path gif = dir.file("in.gif", front_end_test::gif_file(16, 16));
    const fs::path empty = dir.file("empty.gif");
    const fs::path big = dir.file("big.gif", front_end_test::gif_file(512, 512));
    std::vector<std::string> words;
    for (const std::string& w : GetParam().words)
        words.push_back(w == "IN"      ? gif.string()
                        : w == "BIG"   ? big.string()
                        : w == "EMPTY" ? empty.string()
                        : w == "OUT"   ? jpg.string()
                                       : w);
    const testing_support::ProcessResult o = run_packor(words);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, GetParam().error_text);
    EXPECT_EQ(fs::exists(jpg), GetParam().output_exists);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramErrors,
    testing::Values(ErrorCase{{"EMPTY", "OUT"}, "Empty input file\n", true},
                    ErrorCase{{"-targa", "IN", "OUT"}, "Targa support was not compiled\n", true},
                    ErrorCase{{"IN", "/nonexistent/dir/out.jpg"}, "Unable to open output file.\n", false},
                    ErrorCase{{"-arith", "IN", "OUT"}, packor_path + ": sorry, arithmetic coding not supported\n",
                              false},
                    ErrorCase{{"/nonexistent/in.gif", "OUT"}, packor_path + ": can't open /nonexistent/in.gif\n",
                              false},
                    ErrorCase{{"-maxmemory", "1", "-progressive", "BIG", "OUT"},
                              "Backing store not supported\n", true}));

// On a terminal: an interrupt at a key wait and during a long load ends the
// run with status 1 and gives the terminal back as it was.
class OnATerminal : public testing_support::PtySession, public testing::WithParamInterface<int> {
protected:
    testing_support::TempDir dir;
    fs::path jpg = dir.path() / "out.jpg";

    void start_packor(const fs::path& gif) {
        const struct winsize size {25, 80, 0, 0};
        start(size, [&] {
            exec_packor({gif.string(), jpg.string()});
            return 127;
        });
    }
    void expect_terminal_given_back() {
        EXPECT_TRUE(read_until("\x1b[?1049l")) << "the alternate screen is left";
        const int wait_status = reap();
        ASSERT_TRUE(WIFEXITED(wait_status)) << "ended by a signal";
        EXPECT_EQ(WEXITSTATUS(wait_status), 1);
        expect_modes_restored();
    }
};

TEST_P(OnATerminal, SignalDuringTheWarningWindow) {
    start_packor(dir.file("in.gif", front_end_test::gif_file_ending_early(64, 48, 100)));
    ASSERT_TRUE(read_until("Premature end of GIF image"));
    kill(child, GetParam());
    expect_terminal_given_back();
}

TEST_P(OnATerminal, SignalDuringAnInterlacedLoad) {
    start_packor(dir.file("in.gif", front_end_test::gif_file(2000, 2000, true)));
    ASSERT_TRUE(read_until("Pass 1/2:"));
    kill(child, GetParam());
    expect_terminal_given_back();
    EXPECT_EQ(output.find("Pass 2/2:"), std::string::npos) << "the conversion stopped in the load";
}

// Ctrl-C typed by the user: the terminal turns it into the interrupt signal.
TEST_F(OnATerminal, CtrlCTypedDuringTheWarningWindow) {
    start_packor(dir.file("in.gif", front_end_test::gif_file_ending_early(64, 48, 100)));
    ASSERT_TRUE(read_until("Premature end of GIF image"));
    type("\x03");
    expect_terminal_given_back();
}

INSTANTIATE_TEST_SUITE_P(Signals, OnATerminal, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGINT ? "interrupt" : "termination");
                         });

}  // namespace
