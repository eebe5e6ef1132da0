// The built packor as its users start it: from a script with no terminal
// (standard input /dev/null), and on a terminal that an interrupt must leave
// as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/packor/front_end_support.h"
#include "tests/support/fifo.h"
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
    testing_support::exec_program(packor_path, arguments);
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
                              "Picture needs about 787 kB, over the 1 kB memory limit; see -maxmemory\n", true}));

// A GIF of a few bytes whose interlaced image claims width x height pixels.
std::string claimed_interlaced_gif(int width, int height) {
    std::string gif = "GIF89a";
    auto word = [&gif](int value) {
        gif += static_cast<char>(value & 0xFF);
        gif += static_cast<char>(value >> 8);
    };
    word(width);
    word(height);
    gif += std::string("\x80\0\0", 3) + std::string("\0\0\0\xff\xff\xff", 6) + ",";
    word(0);
    word(0);
    word(width);
    word(height);
    gif += std::string("\x40\x02\x02\x4c\x01\x00;", 8);
    return gif;
}

struct MemoryCase {
    const char* name;
    std::vector<std::string> words;        // HUGE claims 65000 x 65000, INTERLACED is 600 x 600, OUT the output
    std::vector<std::string> environment;  // JPEGMEM
    int status;
    std::string error_text;  // for status 1
};

class PackorMemory : public WithoutTerminal, public testing::WithParamInterface<MemoryCase> {};

// The interlaced image is held whole, and so are the coefficients of a
// progressive or optimized JPEG: weighed against the limit before anything is
// taken for them.
TEST_P(PackorMemory, RefusedAtOnceOrConverted) {
    const fs::path huge = dir.file("huge.gif", claimed_interlaced_gif(65000, 65000));
    const fs::path interlaced = dir.file("interlaced.gif", front_end_test::gif_file(600, 600, true));
    std::vector<std::string> words;
    for (const std::string& w : GetParam().words)
        words.push_back(w == "HUGE" ? huge.string() : w == "INTERLACED" ? interlaced.string() : w == "OUT" ? jpg.string() : w);
    testing_support::StartedProgram started(packor_path, words,
                                            testing_support::RunOptions{.environment = GetParam().environment});
    const testing_support::ProcessResult o = started.finish(std::chrono::seconds(20));
    ASSERT_FALSE(o.timed_out);
    EXPECT_EQ(o.status, GetParam().status) << o.err;
    if (GetParam().status == 1) {
        EXPECT_EQ(o.err, GetParam().error_text);
    } else {
        EXPECT_EQ(front_end_test::read_jpeg_header(jpg).width, 600u);
    }
    // Against a run on a small picture, so that what a sanitizer adds is left out.
    const fs::path small = dir.file("small.gif", front_end_test::gif_file(16, 16));
    const testing_support::ProcessResult reference = run_packor({small.string(), (dir.path() / "small.jpg").string()});
    EXPECT_LT(o.peak_memory_kb, reference.peak_memory_kb + 32 * 1024) << "no large allocation";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackorMemory,
    testing::Values(MemoryCase{"HugeInterlacedByDefault", {"HUGE", "OUT"}, {}, 1,
                               "Picture needs about 4225 MB, over the 256 MB memory limit; see -maxmemory\n"},
                    MemoryCase{"FitsByDefault", {"INTERLACED", "OUT"}, {}, 0, ""},
                    MemoryCase{"InterlacedOverJpegmem", {"INTERLACED", "OUT"}, {"JPEGMEM=300"}, 1,
                               "Picture needs about 360 kB, over the 300 kB memory limit; see -maxmemory\n"},
                    MemoryCase{"MaxmemoryRaisesJpegmem", {"-maxmemory", "1m", "INTERLACED", "OUT"}, {"JPEGMEM=300"}, 0,
                               ""},
                    MemoryCase{"OptimizedCoefficientsToo", {"-optimize", "-maxmemory", "1000", "INTERLACED", "OUT"}, {},
                               1, "Picture needs about 1469 kB, over the 1000 kB memory limit; see -maxmemory\n"},
                    // The estimate is the buffers alone; the library's own small ones tip it over.
                    MemoryCase{"LimitMetInsideTheLibrary", {"-maxmemory", "360", "INTERLACED", "OUT"}, {}, 1,
                               "Picture needs more than the 360 kB memory limit; see -maxmemory\n"}),
    [](const testing::TestParamInfo<MemoryCase>& p) { return std::string(p.param.name); });

// Names and texts from files reach the error stream with their control bytes
// shown: a name holding an escape sequence cannot retitle the terminal.
TEST_F(WithoutTerminal, OutsideTextIsShownNotObeyed) {
    const std::string name = (dir.path() / "x\x1b]0;owned\x07.gif").string();
    const std::string shown = (dir.path() / "x^[]0;owned^G.gif").string();
    testing_support::ProcessResult o = run_packor({name, jpg.string()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, packor_path + ": can't open " + shown + "\n");
    const fs::path gif = dir.file("in.gif", front_end_test::gif_file(16, 16));
    o = run_packor({"-qtables", name, gif.string(), jpg.string()});
    EXPECT_EQ(o.err.rfind("Can't open table file " + shown + "\n", 0), 0u) << o.err;
    o = run_packor({"-scans", name, gif.string(), jpg.string()});
    EXPECT_EQ(o.err.rfind("Can't open scan definition file " + shown + "\n", 0), 0u) << o.err;
    // A trace text that quotes the file's own bytes, in the one-line form.
    std::string odd_version = front_end_test::gif_file(16, 16);
    odd_version.replace(3, 3, "\x1b\x07" "a");
    const fs::path odd = dir.file("odd.gif", odd_version);
    o = run_packor({"-verbose", odd.string(), jpg.string()});
    EXPECT_NE(o.err.find("Warning: unexpected GIF version number '^[^Ga'\n"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << o.err;
    o = testing_support::run_without_terminal(packor_path, {}, testing_support::RunOptions{.argument0 = "pk\x1b[2J"});
    EXPECT_NE(o.err.find("usage: pk^[[2J [switches] inputfile outputfile\n"), std::string::npos) << o.err;
}


enum class Blocked { open, read, write };

struct BlockedCase {
    Blocked where;  // the open of the input FIFO, a read of it, a write of the output FIFO
    int signal;
};

std::string blocked_case_name(const testing::TestParamInfo<BlockedCase>& p) {
    const char* where = p.param.where == Blocked::open ? "open_" : p.param.where == Blocked::read ? "read_" : "write_";
    return std::string(where) + (p.param.signal == SIGINT ? "interrupt" : "termination");
}

const auto blocked_cases = testing::Values(
    BlockedCase{Blocked::open, SIGTERM}, BlockedCase{Blocked::open, SIGINT}, BlockedCase{Blocked::read, SIGTERM},
    BlockedCase{Blocked::read, SIGINT}, BlockedCase{Blocked::write, SIGTERM}, BlockedCase{Blocked::write, SIGINT});

class PackorBlocked : public WithoutTerminal, public testing::WithParamInterface<BlockedCase> {};

// Blocked on a FIFO, one signal ends the run at once with the interrupt's
// status, and nothing is left but the output the run had created.
TEST_P(PackorBlocked, OneSignalEndsIt) {
    const bool writing = GetParam().where == Blocked::write;
    // More than a pipe holds, in JPEG form.
    const fs::path gif = dir.file("in.gif", writing ? front_end_test::gif_file(1500, 1500) : "");
    const testing_support::Fifo fifo(dir.path() / "fifo", GetParam().where != Blocked::open);
    const std::vector<std::string> words = writing ? std::vector<std::string>{"-quality", "100", gif.string(), fifo.path().string()}
                                                   : std::vector<std::string>{fifo.path().string(), jpg.string()};
    testing_support::StartedProgram started(packor_path, words, {});
    const testing_support::ProcessResult o = testing_support::signal_and_finish(started, GetParam().signal);
    ASSERT_FALSE(o.timed_out) << "the signal was ignored";
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "");
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected{"fifo", "in.gif"};
    if (GetParam().where == Blocked::read) expected.push_back("out.jpg");
    EXPECT_EQ(left, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackorBlocked, blocked_cases, blocked_case_name);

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

// Blocked in the read of a FIFO that never delivers: the terminal comes back.
TEST_P(OnATerminal, SignalWhileBlockedOnAFifo) {
    const testing_support::Fifo fifo(dir.path() / "fifo.gif", true);
    start_packor(fifo.path());
    // Nothing is drawn before the picture is read: the screen is not taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    kill(child, GetParam());
    int wait_status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(3), wait_status)) << "the signal was ignored";
    ASSERT_TRUE(WIFEXITED(wait_status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(wait_status), 1);
    read_until("\x1b[?1049", std::chrono::milliseconds(100));
    EXPECT_EQ(output.find("\x1b[?1049h"), std::string::npos) << "the screen was taken";
    expect_modes_restored();
}

// A name that holds an escape sequence reaches the terminal shown, not obeyed.
TEST_F(OnATerminal, ANameCannotCommandTheTerminal) {
    start_packor(dir.path() / "x\x1b]0;owned\x07.gif");
    ASSERT_TRUE(read_until("can't open"));
    ASSERT_TRUE(read_until("x^[]0;owned^G.gif"));
    EXPECT_EQ(output.find("\x1b]0;owned"), std::string::npos);
    const int wait_status = reap();
    ASSERT_TRUE(WIFEXITED(wait_status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(wait_status), 1);
    expect_modes_restored();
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

namespace {

// What packor writes to its streams on a terminal stays on the user's screen
// after it ended, line by line, not on the alternate screen that goes away.
class StreamTextOnATerminal : public testing_support::PtySession {
protected:
    testing_support::TempDir dir;

    // window_text: a window the run shows, answered with a key.
    void run_to_the_end(const std::vector<std::string>& arguments, int expected_status,
                        const std::string& window_text = "", struct winsize size = {25, 80, 0, 0}) {
        start(size, [&] {
            exec_packor(arguments);
            return 127;
        });
        if (!window_text.empty()) {
            ASSERT_TRUE(read_until(window_text));
            type(" ");
        }
        int wait_status = 0;
        ASSERT_TRUE(reap_within(std::chrono::seconds(5), wait_status));
        ASSERT_TRUE(WIFEXITED(wait_status)) << "ended by a signal";
        EXPECT_EQ(WEXITSTATUS(wait_status), expected_status);
    }
};

TEST_F(StreamTextOnATerminal, TheUsageText) {
    run_to_the_end({}, 1);
    expect_left_on_the_screen(packor_path + ": must name one input and one output file\nusage: " + packor_path +
                              " [switches] inputfile outputfile\nSwitches (names may be abbreviated):\n");
    expect_modes_restored();
}

TEST_F(StreamTextOnATerminal, TheVerboseTraceAndBanner) {
    const fs::path gif = dir.file("in.gif", front_end_test::gif_file(64, 48, false));
    // The trace's line is a window that waits for a key; the banner before it stays.
    run_to_the_end({"-verbose", gif.string(), (dir.path() / "out.jpg").string()}, 0, "GIF image");
    expect_left_on_the_screen("Packor, the GIF to JPEG converter, of Pictra");
    expect_left_on_the_screen("\nBuilt with ");
    // The window's line goes with the screen, but stays on the error stream, after the banner.
    expect_left_on_the_screen("64x48x256 GIF image\n");
    EXPECT_LT(output.find("Built with "), output.rfind("64x48x256 GIF image"));
    expect_modes_restored();
}

class OnASmallTerminal : public StreamTextOnATerminal, public testing::WithParamInterface<bool> {};

// A terminal smaller than the screen cannot show a window or the progress: the
// conversion runs all the same, a window's line on the error stream, no key
// awaited, the terminal never taken.
TEST_P(OnASmallTerminal, AConversionRunsAllTheSame) {
    const bool verbose = GetParam();
    const fs::path gif = dir.file("in.gif", front_end_test::gif_file(64, 48, false));
    const fs::path jpg = dir.path() / "out.jpg";
    std::vector<std::string> arguments{gif.string(), jpg.string()};
    if (verbose) arguments.insert(arguments.begin(), "-verbose");
    run_to_the_end(arguments, 0, "", {20, 60, 0, 0});
    if (verbose) expect_left_on_the_screen("64x48x256 GIF image\n");
    EXPECT_EQ(output.find("\x1b[?1049h"), std::string::npos) << "the screen was taken";
    EXPECT_GT(fs::file_size(jpg), 0u);
    expect_modes_restored();
}

INSTANTIATE_TEST_SUITE_P(Runs, OnASmallTerminal, testing::Bool(), [](const testing::TestParamInfo<bool>& p) {
    return std::string(p.param ? "Verbose" : "WithProgress");
});

}  // namespace
