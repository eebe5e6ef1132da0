/*
 * Runs the LZW coder on a worker thread: start launches code_rows over a new ring and coder,
 * put_row and finish trade rows for coded bytes through that ring, and stop cancels and joins.
 */
#include "convert/unpackor/lzw_coding_thread.h"

#include <exception>
#include <utility>

#include "formats/gif/lzw_encoder.h"
#include "platform/dos/dos_worker_thread.h"

namespace unpackor {

namespace {

void code_rows(RowRing& ring, formats::gif::LzwEncoder& coder) {
    try {
        while (RowRing::Slot* slot = ring.next_row()) {
            coder.compress(slot->indices, slot->blocks);
            ring.row_coded();
        }
        // next_row() returns nullptr after a cancel too, and then nobody waits for the final
        // bytes.
        if (ring.cancelled()) return;
        coder.finish(ring.final_blocks());
        ring.finished();
    } catch (...) {
        ring.failed(std::current_exception());
    }
}

}  // namespace

LzwCodingThread::LzwCodingThread() = default;

LzwCodingThread::~LzwCodingThread() { stop(); }

void LzwCodingThread::start(int code_width, std::size_t row_length) {
    stop();
    ring_ = std::make_unique<RowRing>(coding_ring_rows, row_length);
    coder_ = std::make_unique<formats::gif::LzwEncoder>(code_width);
    thread_ = pc::dos::start_worker_thread([ring = ring_.get(), coder = coder_.get()] { code_rows(*ring, *coder); });
}

void LzwCodingThread::put_row(std::span<const std::uint8_t> row, const BlockWriter& write) { ring_->put(row, write); }

void LzwCodingThread::finish(const BlockWriter& write) {
    // If this throws, the join below is skipped and the destructor's stop() does it.
    ring_->close(write);
    thread_.join();
}

void LzwCodingThread::stop() {
    if (!thread_.joinable()) return;
    ring_->cancel();
    thread_.join();
}

}  // namespace unpackor
