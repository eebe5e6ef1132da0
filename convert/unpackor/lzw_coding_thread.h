#pragma once
// The GIF writer's LZW coding on a second thread, while the JPEG library
// decodes the next rows on the first: the rows pass through a small RowRing and
// their sub-blocks come back through it to the first thread, which alone
// writes the file, talks to the library and reports errors. The coding thread
// only codes: it never reaches the file, the library or the emulated PC, and
// takes no signals, so that interrupts keep their safe points on the first
// thread.
//
// The owner lives on the first thread's stack: however the run ends (an error
// exit, an interrupt, an exception of a test), its destructor stops the coder
// and joins the thread before anything the thread could use is gone. The
// thread uses nothing of the library's pool.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>

#include "convert/unpackor/row_ring.h"

namespace formats::gif {
class LzwEncoder;
}

namespace unpackor {

// Rows in flight: enough to ride out the library's uneven pace (a group of
// rows decoded at once), little memory beside the picture's.
inline constexpr std::size_t coding_ring_rows = 8;

class LzwCodingThread {
public:
    LzwCodingThread();
    ~LzwCodingThread();
    LzwCodingThread(const LzwCodingThread&) = delete;
    LzwCodingThread& operator=(const LzwCodingThread&) = delete;

    // Starts the thread for rows of `row_length` indices, codes `code_width`
    // bits wide at first. Once only.
    void start(int code_width, std::size_t row_length);
    bool started() const { return thread_.joinable(); }
    // Hands a row over; the sub-blocks of rows coded meanwhile go to `write`.
    void put_row(std::span<const std::uint8_t> row, const BlockWriter& write);
    // After the last row: the remaining sub-blocks, the end code's among them,
    // go to `write`; the thread has ended when this returns.
    void finish(const BlockWriter& write);

private:
    void stop();

    std::unique_ptr<RowRing> ring_;
    std::unique_ptr<formats::gif::LzwEncoder> coder_;  // the coding thread's alone while it runs
    std::thread thread_;
};

}  // namespace unpackor
