#pragma once
// A program run in a child process whose controlling terminal is a pseudo
// terminal; the test plays the user on the master side.
#include <sys/ioctl.h>
#include <termios.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace testing_support {

// What a program in the session's child boots with: on the terminal, as the
// installed program, on the machine of the given profile (whatever the runner's
// environment names).
pc::BootOptions terminal_options(const std::string& profile = "");

class PtySession : public ::testing::Test {
protected:
    ~PtySession() override;

    // Opens the pty at the given size and runs program in a child on it; the
    // child's exit status is program's result.
    void start(const struct winsize& size, const std::function<int()>& program);
    // Reads the program's output until it holds needle after what was found
    // before (five seconds at most, or the limit given).
    bool read_until(const std::string& needle, std::chrono::milliseconds limit = std::chrono::seconds(5));
    void type(std::string_view bytes);
    // Waits for the child to end; its wait status.
    int reap();
    // The same, at most `limit`; false when the child is still running then
    // (the session kills it at its end).
    bool reap_within(std::chrono::milliseconds limit, int& wait_status);
    // After the program ended: what it wrote is all read, and text (its lines
    // ended by "\n") stands on the user's own screen, outside the alternate
    // screen, each line end reaching the terminal as CR LF.
    void expect_left_on_the_screen(std::string_view text);
    // The pty's modes are those it had before the program ran.
    void expect_modes_restored();
    // After the child ended: everything it wrote that was not read yet, to the
    // last byte (the session's own end of the terminal is closed for that).
    std::string read_to_end();

    // The test's terminal answers the queries a terminal answers (the device
    // attributes, the mode report of Esc-prefixed Alt) as it reads the program's
    // output, at once, as xterm does; off, it answers nothing.
    bool answers_queries = false;

    int master = -1, slave = -1;
    pid_t child = -1;
    bool reaped = false;
    std::string output;
    size_t consumed = 0;
    struct termios initial_modes {};  // the pty's modes before the program ran

private:
    // Reads what the program wrote, answering its queries; false when nothing more can come.
    bool read_output(int timeout_ms);
    size_t answered_ = 0;  // output up to here was looked at for queries
};

}  // namespace testing_support
