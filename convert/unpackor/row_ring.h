#pragma once
// The rows between the thread that decodes them and the coding thread: a few
// slots, each holding one row's palette indices and, once the coder is done
// with it, that row's sub-blocks. Rows go in, are coded and come back out in
// the same order; a slot is filled again only once the bytes of its last row
// have been taken. The ring is all the two threads share, and every hand-over
// passes its lock.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace unpackor {

// Where the filling side puts the coded bytes it takes back (the file). It may
// end the run by throwing; the ring is left as it was.
using BlockWriter = std::function<void(std::span<const std::uint8_t>)>;

class RowRing {
public:
    struct Slot {
        std::vector<std::uint8_t> indices;
        std::vector<std::uint8_t> blocks;
    };

    RowRing(std::size_t slot_count, std::size_t row_length);
    RowRing(const RowRing&) = delete;
    RowRing& operator=(const RowRing&) = delete;

    // ---- the filling side ----

    // Gives the bytes of every row coded so far to `write`, oldest first,
    // waits until the slot of the next row is free, and puts `row` in it.
    void put(std::span<const std::uint8_t> row, const BlockWriter& write);
    // No more rows: waits for the coder to finish and gives `write` the bytes
    // of the remaining rows, then those the coder made after the last row.
    void close(const BlockWriter& write);
    // The coder is to stop at once, with whatever rows are left.
    void cancel();

    // ---- the coding side ----

    // The next row to code: waits for one. nullptr once there will be none:
    // after close (the coder then adds its last bytes to final_blocks() and
    // calls finished()) or after cancel (the coder just stops).
    Slot* next_row();
    // The row next_row() gave is coded.
    void row_coded();
    // Bytes the coder makes after the last row; it alone writes them until finished().
    std::vector<std::uint8_t>& final_blocks() { return final_blocks_; }
    void finished();
    // The coder could not go on (it ran out of memory): the filling side's
    // next wait throws `failure` on its own thread.
    void failed(std::exception_ptr failure);
    bool cancelled();

private:
    // The bytes of rows taken_ up to (not including) `coded` join outgoing_,
    // which goes to `write` once it holds write_run bytes.
    void take_coded(std::size_t coded, const BlockWriter& write);
    void flush(const BlockWriter& write);

    static constexpr std::size_t write_run = 64 * 1024;

    std::vector<Slot> slots_;
    std::vector<std::uint8_t> final_blocks_;
    std::mutex mutex_;
    std::condition_variable row_ready_;   // the coder waits for a row (or the end)
    std::condition_variable row_done_;    // the filler waits for a coded row (or the end)
    // Under mutex_:
    std::size_t put_ = 0;    // rows put in
    std::size_t coded_ = 0;  // rows coded
    bool closed_ = false;
    bool cancelled_ = false;
    bool finished_ = false;
    std::exception_ptr failure_;
    // The filling side's own: rows whose bytes it has taken, bytes not yet written.
    std::size_t taken_ = 0;
    std::vector<std::uint8_t> outgoing_;
};

}  // namespace unpackor
