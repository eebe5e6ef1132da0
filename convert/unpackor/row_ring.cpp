#include "convert/unpackor/row_ring.h"

#include <algorithm>

namespace unpackor {

RowRing::RowRing(std::size_t slot_count, std::size_t row_length) : slots_(std::max<std::size_t>(slot_count, 1)) {
    for (Slot& slot : slots_) slot.indices.resize(row_length);
}

// The coder touches a slot only between next_row() and row_coded(), and only
// rows from taken_ to coded_ hold bytes: reading them needs no lock once
// coded_ was read under it. The bytes are written in runs of some size: a
// row's few kilobytes would each cost the file a call of its own.
void RowRing::take_coded(std::size_t coded, const BlockWriter& write) {
    while (taken_ < coded) {
        Slot& slot = slots_[taken_ % slots_.size()];
        outgoing_.insert(outgoing_.end(), slot.blocks.begin(), slot.blocks.end());
        slot.blocks.clear();  // its capacity kept for the next row
        ++taken_;
    }
    if (outgoing_.size() >= write_run) flush(write);
}

void RowRing::flush(const BlockWriter& write) {
    if (outgoing_.empty()) return;
    write(outgoing_);
    outgoing_.clear();
}

void RowRing::put(std::span<const std::uint8_t> row, const BlockWriter& write) {
    std::size_t coded = 0;
    std::size_t row_number = 0;
    {
        std::unique_lock lock(mutex_);
        row_number = put_;
        coded = coded_;
    }
    take_coded(coded, write);
    if (row_number >= taken_ + slots_.size()) {
        // The slot still holds a row not coded yet: the coder is behind.
        {
            std::unique_lock lock(mutex_);
            row_done_.wait(lock, [&] { return coded_ > row_number - slots_.size() || failure_; });
            if (failure_) std::rethrow_exception(failure_);
            coded = coded_;
        }
        take_coded(coded, write);
    }
    // Exactly the row given; a row of the picture's width takes no new memory.
    slots_[row_number % slots_.size()].indices.assign(row.begin(), row.end());
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        ++put_;
        // A coder woken for every row would cost this thread a call each time;
        // woken for half a ring, it still never runs dry while rows wait.
        wake = put_ - coded_ >= (slots_.size() + 1) / 2;
    }
    if (wake) row_ready_.notify_one();
}

void RowRing::close(const BlockWriter& write) {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    row_ready_.notify_one();
    std::size_t coded = 0;
    {
        std::unique_lock lock(mutex_);
        row_done_.wait(lock, [&] { return finished_ || failure_; });
        if (failure_) std::rethrow_exception(failure_);
        coded = coded_;
    }
    take_coded(coded, write);
    outgoing_.insert(outgoing_.end(), final_blocks_.begin(), final_blocks_.end());
    final_blocks_.clear();
    flush(write);
}

void RowRing::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    row_ready_.notify_one();
    row_done_.notify_one();
}

RowRing::Slot* RowRing::next_row() {
    std::unique_lock lock(mutex_);
    row_ready_.wait(lock, [&] { return cancelled_ || coded_ < put_ || closed_; });
    if (cancelled_ || coded_ == put_) return nullptr;
    return &slots_[coded_ % slots_.size()];
}

void RowRing::row_coded() {
    {
        std::lock_guard lock(mutex_);
        ++coded_;
    }
    row_done_.notify_one();
}

void RowRing::finished() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    row_done_.notify_one();
}

void RowRing::failed(std::exception_ptr failure) {
    {
        std::lock_guard lock(mutex_);
        failure_ = std::move(failure);
    }
    row_done_.notify_one();
}

bool RowRing::cancelled() {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

}  // namespace unpackor
