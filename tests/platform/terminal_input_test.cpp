/*
 * Checks how terminal bytes, resize notices and a hang-up come out of one wait call, with pipes in
 * place of the terminal and the signal.
 */
#include "platform/host/terminal_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"

namespace {

// A pipe stands in for the terminal: the input only polls and reads it.
class TerminalInputTest : public ::testing::Test {
protected:
    TerminalInputTest() {
        // A constructor cannot use ASSERT, which returns from its function, so a failed pipe is
        // only reported here.
        EXPECT_EQ(pipe2(tty, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(resize, O_CLOEXEC | O_NONBLOCK), 0);
    }
    ~TerminalInputTest() override {
        for (int fd : {tty[0], tty[1], resize[0], resize[1]})
            if (fd >= 0) close(fd);
    }
    void type(std::string_view bytes) { ASSERT_EQ(write(tty[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

    // -1 marks an end that is not open, which the destructor skips.
    int tty[2] = {-1, -1};
    int resize[2] = {-1, -1};
};

TEST_F(TerminalInputTest, DecodesWhatArrivesAndALoneEscAfterItsTimeout) {
    pc::TerminalInput input(tty[0], resize[0], true);
    EXPECT_FALSE(input.wait(0));
    type("\x1b[Ax");
    EXPECT_EQ(input.wait(-1), std::optional<pc::InputEvent>(pc::KeyEvent{0, 0x48}));
    // Both keys came in one write; the second is there without waiting.
    EXPECT_EQ(input.wait(0), std::optional<pc::InputEvent>(pc::KeyEvent{'x', 0x2D}));
    type("\x1b");
    EXPECT_EQ(input.wait(-1), std::optional<pc::InputEvent>(pc::KeyEvent{27, 0x01}));
}

TEST_F(TerminalInputTest, AResizeSignalArrivesAsAnEvent) {
    pc::TerminalInput input(tty[0], resize[0], true);
    ASSERT_EQ(write(resize[1], "x", 1), 1);
    EXPECT_EQ(input.wait(-1), std::optional<pc::InputEvent>(pc::ResizeEvent{}));
    // One notice gives one event.
    EXPECT_FALSE(input.wait(0));
}

TEST_F(TerminalInputTest, AHungUpTerminalEndsTheProgram) {
    pc::TerminalInput input(tty[0], resize[0], true);
    close(tty[1]);
    // Already closed, so the destructor must not close that number again.
    tty[1] = -1;
    EXPECT_EQ(testing_support::status_of([&] { input.wait(-1); }), 1) << "-1: no exit";
}

}  // namespace
