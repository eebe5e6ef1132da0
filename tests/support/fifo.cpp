#include "tests/support/fifo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

namespace testing_support {

Fifo::Fifo(std::filesystem::path path, bool held_open) : path_(std::move(path)) {
    EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0);
    // Read and write: it opens at once, and the FIFO then has a writer that
    // never writes and a reader that never reads.
    if (held_open) writer_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
}

Fifo::~Fifo() {
    if (writer_ >= 0) close(writer_);
}

ProcessResult signal_and_finish(StartedProgram& program, int signal, std::chrono::milliseconds limit) {
    // Long enough for the program to boot and reach its blocking call; a
    // signal that comes earlier must end it just as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(program.pid(), signal);
    return program.finish(limit);
}

}  // namespace testing_support
