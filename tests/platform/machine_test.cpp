/*
 * The machine is booted, used and shut down here in different surroundings: with a bad profile,
 * without a terminal, with a program body that returns, terminates or throws, and with a screen
 * inherited from a parent. Standard streams and the environment variable naming the shared screen
 * belong to the whole process, so tests that change them put them back or clear them. Most tests
 * boot through HeadlessPc, whose scope bounds the life of the machine.
 */
#include "platform/machine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/console.h"
#include "platform/bios/ems.h"
#include "platform/bios/keyboard.h"
#include "platform/machine_profile.h"
#include "platform/hardware/text_screen.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"

namespace {

// Standard input from /dev/null for the time of a test, as in a pipe or CI.
class NoTerminalOnStdin {
public:
    // The real input is duplicated first, because dup2 then closes it under its old number. An
    // object of this class must exist before boot is called, since that is when the input is
    // examined.
    NoTerminalOnStdin() : saved_(dup(STDIN_FILENO)) {
        int fd = open("/dev/null", O_RDONLY);
        dup2(fd, STDIN_FILENO);
        close(fd);
    }
    // Runs at the end of the test, also after a failed ASSERT, so later tests get their input
    // back.
    ~NoTerminalOnStdin() {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

// Runs boot with descriptor 2 pointed at a temporary file and returns boot's status, with the text
// in err. Working on the descriptor catches output whether or not it goes through stdio.
int boot_capturing_stderr(pc::BootOptions options, std::string& err) {
    // Text still buffered from earlier must go to the real stderr and not into the file.
    fflush(stderr);
    int saved = dup(STDERR_FILENO);
    char path[] = "/tmp/pictra-stderr-XXXXXX";
    int fd = mkstemp(path);
    dup2(fd, STDERR_FILENO);
    int status = pc::boot(std::move(options));
    // Flushed before the descriptor is put back, or buffered text would miss the file.
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The offset of the file's end is its length. The string gets that size first, and pread then
    // fills it from offset 0, whatever the current position.
    err.assign(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
    pread(fd, err.data(), err.size(), 0);
    close(fd);
    unlink(path);
    return status;
}

TEST(Machine, ABadProfileRefusesToBootWithOneLine) {
    pc::BootOptions options;
    options.profile = "ems=perhaps";
    options.headless = true;
    // Only the last part of the path appears in the message, as lumarex.
    options.executable = "/opt/pictra/lumarex";
    std::string err;
    EXPECT_EQ(boot_capturing_stderr(std::move(options), err), 1);
    EXPECT_FALSE(pc::booted());
    EXPECT_EQ(err, "lumarex: PICTRA_MACHINE: bad value 'perhaps' for ems (on or off)\n");
}

TEST(Machine, TheShellRefusesToRunWithoutATerminal) {
    NoTerminalOnStdin no_tty;
    pc::BootOptions options;
    options.profile = "";
    // This flag makes the missing terminal an error; the next test boots without it on the same
    // input and succeeds.
    options.require_terminal = true;
    options.executable = "/somewhere/pictra";
    std::string err;
    EXPECT_EQ(boot_capturing_stderr(std::move(options), err), 1);
    EXPECT_EQ(err, "pictra: standard input is not a terminal\n");
    EXPECT_FALSE(pc::booted());
}

TEST(Machine, OtherProgramsRunWithoutATerminalAndNeverWait) {
    NoTerminalOnStdin no_tty;
    pc::BootOptions options;
    options.profile = "clock=virtual";
    ASSERT_EQ(pc::boot(std::move(options)), 0);
    EXPECT_FALSE(pc::has_terminal());
    EXPECT_FALSE(pc::key_available());
    EXPECT_EQ(pc::read_key(), '\r');
    pc::beep();  // counted, not written anywhere
    EXPECT_EQ(pc::beep_count(), 1);
    pc::shutdown();
}

int body_returning_seven(int, char**) { return 7; }
// Needs no return statement because terminate does not come back. Its argument becomes the status
// of run_program.
int body_terminating(int, char**) { pc::terminate(3); }
int body_throwing(int, char**) { throw std::runtime_error("boom"); }

TEST(Machine, RunProgramGivesTheStatusOfEveryWayOut) {
    // Options are built anew for each run, since a boot takes them over.
    auto options = [] {
        pc::BootOptions o;
        o.profile = "clock=virtual";
        o.headless = true;
        o.executable = "/x/packor";
        return o;
    };
    EXPECT_EQ(pc::run_program(options(), body_returning_seven, 0, nullptr), 7);
    // run_program also shuts the machine down, here after a normal return and below after an
    // exception.
    EXPECT_FALSE(pc::booted());
    EXPECT_EQ(pc::run_program(options(), body_terminating, 0, nullptr), 3);
    fflush(stderr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(pc::run_program(options(), body_throwing, 0, nullptr), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "packor: internal error: boom\n");
    EXPECT_FALSE(pc::booted());
}

TEST(Machine, EveryBootStartsFresh) {
    {
        // Mode, colours, text, a waiting key and the EMS size are all moved off their defaults.
        // The inner block ends this machine before the second one boots.
        testing_support::HeadlessPc machine("video=mono,emspages=4");
        pc::set_attribute(color::attribute(color::white, color::red));
        pc::write_text("left over");
        pc::store_keystroke('k', 0);
        EXPECT_EQ(pc::machine_profile().ems_pages, 4);
    }
    testing_support::HeadlessPc machine;
    EXPECT_EQ(testing_support::text_at(1, 1, 9), "         ");
    EXPECT_EQ(pc::text_info().attribute, color::attribute(color::light_gray, color::black));
    EXPECT_EQ(pc::text_info().video_mode, 3);
    EXPECT_FALSE(pc::key_available());
    EXPECT_EQ(pc::machine_profile().ems_pages, 512);
}

// The segment is named in the environment for children, and is one memory with
// what a child maps from the inherited descriptor.
TEST(Machine, TheScreenIsSharedThroughTheNamedDescriptor) {
    testing_support::HeadlessPc machine;
    const char* name = std::getenv(pc::shared_screen_variable);
    ASSERT_NE(name, nullptr);
    // The variable holds the descriptor's number as decimal text.
    int fd = std::atoi(name);
    void* p = mmap(nullptr, sizeof(pc::BiosData), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(p, MAP_FAILED);
    auto* child_view = static_cast<pc::BiosData*>(p);
    pc::write_text("Hi");
    // A cell is two bytes, character then attribute, so index 0 is the first character and index 4
    // the one in column 3. Writes are checked in both directions, which a private copy would fail.
    EXPECT_EQ(child_view->cells[0], 'H');
    child_view->cells[4] = '!';
    EXPECT_EQ(testing_support::char_at(3, 1), '!');
    munmap(p, sizeof(pc::BiosData));
}

TEST(Machine, AChildJoinsItsParentsScreen) {
    int fd = memfd_create("pictra-screen", 0);
    ASSERT_GE(fd, 0);
    // A new memfd is empty, and touching a mapping past its end would raise SIGBUS, so it is sized
    // before it is mapped.
    ASSERT_EQ(ftruncate(fd, sizeof(pc::BiosData)), 0);
    auto* parent = static_cast<pc::BiosData*>(mmap(nullptr, sizeof(pc::BiosData), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(parent, MAP_FAILED);
    std::memset(parent, 0, sizeof *parent);
    parent->cells[0] = 'P';
    parent->video_mode = 3;
    setenv(pc::shared_screen_variable, std::to_string(fd).c_str(), 1);
    {
        testing_support::HeadlessPc child;
        EXPECT_EQ(testing_support::char_at(1, 1), 'P');  // not cleared: the parent's screen
        pc::goto_xy(41, 13);
        pc::write_text("progress");
        // Positions count from 1 and cells from 0: column 41, row 13 is (12 * 80 + 40) * 2 = 2000.
        EXPECT_EQ(parent->cells[(12 * 80 + 40) * 2], 'p');
    }
    EXPECT_STREQ(std::getenv(pc::shared_screen_variable), std::to_string(fd).c_str());
    // A result of 0 means that the descriptor is still open and has no close-on-exec flag, so
    // further children could inherit it.
    EXPECT_EQ(fcntl(fd, F_GETFD), 0);  // the child left the parent's descriptor alone
    unsetenv(pc::shared_screen_variable);
    munmap(parent, sizeof(pc::BiosData));
    close(fd);
}

TEST(Machine, AStaleScreenVariableIsNotTrusted) {
    int fd = open("/dev/null", O_RDONLY);
    // Three ways to be wrong: text that is no number, a number with no open descriptor behind it,
    // and an open descriptor that is not a screen.
    for (std::string value : {std::string("not a number"), std::string("987"), std::to_string(fd)}) {
        setenv(pc::shared_screen_variable, value.c_str(), 1);
        {
            testing_support::HeadlessPc machine;
            EXPECT_EQ(testing_support::char_at(1, 1), ' ') << value;
            // The machine made a screen of its own and named that one instead.
            EXPECT_NE(std::getenv(pc::shared_screen_variable), value) << value;
        }
        // The machine removes the name it set. In the test above it had joined its parent's
        // screen, and the variable stayed.
        EXPECT_EQ(std::getenv(pc::shared_screen_variable), nullptr) << value;
    }
    close(fd);
}

TEST(Machine, PrintAfterExitWithoutATerminalWritesAtOnce) {
    testing_support::HeadlessPc machine;
    testing::internal::CaptureStdout();
    pc::print_after_exit("Unable to use EMS or virtual memory");
    // The machine is still running here, so the text can't have waited for its shutdown.
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to use EMS or virtual memory");
}

}  // namespace
