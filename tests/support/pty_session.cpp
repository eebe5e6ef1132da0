/*
 * Runs a program in a forked child on the slave side of a pseudo terminal while the test reads and
 * writes the master. What the child prints piles up in one growing buffer with two independent
 * marks: one for how far the test has matched, one for how far queries were answered. A test calls
 * start first, then types and reads, reaps the child, and checks the modes before read_to_end,
 * because that closes the slave descriptor the check needs.
 */
#include "tests/support/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testing_support {

pc::BootOptions terminal_options(const std::string& profile) {
    pc::BootOptions options;
    options.profile = profile;
    options.executable = "/opt/pictra/pictra";
    options.require_terminal = true;
    return options;
}

PtySession::~PtySession() {
    // A reaped pid may already belong to another process, so only a child still waiting to be
    // collected is killed.
    if (child > 0 && !reaped) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
}

void PtySession::start(const struct winsize& size, const std::function<int()>& program) {
    // openpty takes a pointer to non-const, hence the copy.
    struct winsize ws = size;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    // Saved before the fork, so the child cannot have changed the modes yet.
    ASSERT_EQ(tcgetattr(slave, &initial_modes), 0);
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(master);
        if (login_tty(dup(slave)) != 0) _exit(100);
        unsetenv("PICTRA_SHARED_SCREEN");
        unsetenv("PICTRA_TERMINAL_TAKEN");
        setenv("TERM", "xterm", 1);
        // The terminal reads UTF-8 whatever the runner's locale; a test of
        // another sets its own.
        setenv("LC_ALL", "C.UTF-8", 1);
        // _exit keeps the child from running the test runner's exit handlers or flushing its
        // copied stdio buffers a second time.
        _exit(program());
    }
}

// A timeout counts as true, since output may still come; only a read that fails or hits the end
// gives false.
bool PtySession::read_output(int timeout_ms) {
    struct pollfd p {master, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return true;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    output.append(buffer, static_cast<size_t>(n));
    if (!answers_queries) return true;
    struct Answer {
        std::string_view query, answer;
    };
    static constexpr Answer answers[] = {{"\x1b[c", "\x1b[?62;22c"}, {"\x1b[?1036$p", "\x1b[?1036;1$y"}};
    // The queries in the order sent, each once; one cut at the end of this read waits for the next.
    for (;;) {
        // Picks the query that starts earliest, not the first in the table. With the mode query at
        // offset 1 and ESC [ c at 10, the first round settles on 1 and moves answered_ to 10, the
        // next answers the one at 10 and moves it to 13.
        size_t first = std::string::npos;
        const Answer* which = nullptr;
        for (const Answer& a : answers)
            if (size_t at = output.find(a.query, answered_); at < first) first = at, which = &a;
        if (!which) break;
        type(which->answer);
        answered_ = first + which->query.size();
    }
    return true;
}

// Looks at output already buffered before reading more. On failure consumed stays put, so a later
// call searches the same text again. The deadline is checked between reads of up to 100 ms, so the
// wait can overrun by about that much.
bool PtySession::read_until(const std::string& needle, std::chrono::milliseconds limit) {
    auto give_up = std::chrono::steady_clock::now() + limit;
    while (output.find(needle, consumed) == std::string::npos) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        if (!read_output(100)) return false;
    }
    consumed = output.find(needle, consumed) + needle.size();
    return true;
}

void PtySession::expect_left_on_the_screen(std::string_view text) {
    // The child is gone; what it wrote is in the pty by now.
    read_until(std::string(1, '\0') + "never written", std::chrono::milliseconds(300));
    std::string on_terminal;
    for (char c : text) {
        if (c == '\n') on_terminal += '\r';
        on_terminal += c;
    }
    // A CR before the terminal's own CR LF moves the cursor nowhere.
    std::string seen = output;
    for (size_t at = seen.find("\r\r\n"); at != std::string::npos; at = seen.find("\r\r\n", at)) seen.erase(at, 1);
    const size_t at = seen.find(on_terminal);
    ASSERT_NE(at, std::string::npos) << "not on the terminal, or not with CR LF line ends: " << text << "\n"
                                     << testing::PrintToString(seen);
    // Text is on the alternate screen when the last switch to it before the text has no switch
    // back in between. Entered at 10 and left at 50, text at 80 passes; left only at 90, it fails.
    const size_t entered = seen.rfind("\x1b[?1049h", at);
    if (entered == std::string::npos) return;
    const size_t left = seen.find("\x1b[?1049l", entered);
    EXPECT_TRUE(left != std::string::npos && left < at) << "written on the alternate screen: " << text;
}

void PtySession::type(std::string_view bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Has no time limit. Without answers_queries nothing is read here, so a child with more output
// than the pty buffers would block and never end; read it first.
int PtySession::reap() {
    int status = 0;
    if (answers_queries) {
        // The program may wait for an answer on its way out.
        while (waitpid(child, &status, WNOHANG) != child) read_output(5);
    } else {
        waitpid(child, &status, 0);
    }
    reaped = true;
    return status;
}

// On false, reaped stays unset, which is what makes the destructor kill the child.
bool PtySession::reap_within(std::chrono::milliseconds limit, int& wait_status) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (waitpid(child, &wait_status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        if (answers_queries) read_output(5);
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped = true;
    return true;
}

// Compares the local, input and output flags only, not the control flags or control characters.
void PtySession::expect_modes_restored() {
    struct termios after {};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, initial_modes.c_lflag);
    EXPECT_EQ(after.c_iflag, initial_modes.c_iflag);
    EXPECT_EQ(after.c_oflag, initial_modes.c_oflag);
}

std::string PtySession::read_to_end() {
    // With no slave end left open, the master reads what is buffered and then fails.
    if (slave >= 0) {
        close(slave);
        slave = -1;
    }
    for (;;) {
        struct pollfd p {master, POLLIN, 0};
        // A second of silence also ends the loop, in case a descendant of the child still holds
        // the slave open.
        if (poll(&p, 1, 1000) <= 0) break;
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, static_cast<size_t>(n));
    }
    // Includes bytes that earlier calls buffered but read_until never matched.
    std::string rest = output.substr(consumed);
    consumed = output.size();
    return rest;
}

}  // namespace testing_support
