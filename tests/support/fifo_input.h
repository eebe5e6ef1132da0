#pragma once
// A FIFO as a program's input, to show that a program blocked on it can still
// be stopped: with no writer its open blocks; with a writer that holds it open
// and never writes, its reads do.
#include <chrono>
#include <filesystem>

#include "tests/support/subprocess.h"

namespace testing_support {

class FifoInput {
public:
    FifoInput(std::filesystem::path path, bool writer_holds_it_open);
    ~FifoInput();
    FifoInput(const FifoInput&) = delete;
    FifoInput& operator=(const FifoInput&) = delete;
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
