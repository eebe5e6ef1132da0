#pragma once
// A FIFO as a program's input or output, to show that a program blocked on it
// can still be stopped: with nothing at its other end its open blocks; held
// open by the test, which never reads or writes it, its reads block, and its
// writes once the pipe is full.
#include <chrono>
#include <filesystem>

#include "tests/support/subprocess.h"

namespace testing_support {

class Fifo {
public:
    Fifo(std::filesystem::path path, bool held_open);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int writer_ = -1;
};

// Gives the program time to block, sends it one signal, and waits for its end
// at most `limit` (then it is killed, and the result says it timed out).
ProcessResult signal_and_finish(StartedProgram& program, int signal,
                                std::chrono::milliseconds limit = std::chrono::seconds(3));

}  // namespace testing_support
