#pragma once
// The picture file seen through one 20000-byte buffer. Single bytes are paid
// for one at a time; a data sub-block is paid for whole, together with the
// count byte that follows it, so the LZW reader can take its bytes straight
// from the buffer without looking at the buffer's end.
//
// Past the end of the file every byte reads as 0 and ended() turns true; the
// callers look at ended() wherever a loop could otherwise run on.
#include <array>
#include <cstddef>
#include <cstdint>

#include "viewer/gif_byte_source.h"

namespace lumarex {

class GifInputBuffer {
public:
    static constexpr int capacity = 20000;
    // Larger than any sub-block with its following count byte (255 + 1).
    static constexpr int largest_reservation = 256;

    explicit GifInputBuffer(GifByteSource& source) : source_(source) {}
    GifInputBuffer(const GifInputBuffer&) = delete;
    GifInputBuffer& operator=(const GifInputBuffer&) = delete;

    // The first capacity bytes of the file.
    void fill_input_buffer();
    // Moves the unread bytes to the front and fills the rest from the file.
    void refill_input_buffer();

    uint8_t read_byte() {
        if (budget_ <= 0) refill_input_buffer();
        --budget_;
        return buffer_[pos_++];
    }

    // Makes sure the next n bytes (n <= largest_reservation) lie in the buffer;
    // they are then taken with take_reserved(n), which does not look at the budget.
    void reserve(int n) {
        budget_ -= n;
        if (budget_ <= 0) {
            refill_input_buffer();
            budget_ -= n;
        }
    }
    // Takes n reserved bytes at once; the pointer lasts until the next reserve or read_byte.
    const uint8_t* take_reserved(int n) {
        const uint8_t* p = buffer_.data() + pos_;
        pos_ += n;
        return p;
    }
    // Bytes of the file still unread in the buffer (0 at or past the end).
    int available() const { return pos_ < valid_ ? valid_ - pos_ : 0; }

    // True once a byte beyond the end of the file has been taken.
    bool ended() const { return overran_ || pos_ > valid_; }

private:
    GifByteSource& source_;
    std::array<uint8_t, capacity> buffer_{};
    int pos_ = 0;
    int valid_ = 0;    // bytes of the file in the buffer; the rest reads as 0
    int budget_ = 0;   // capacity - pos_ - bytes reserved and not yet taken
    bool overran_ = false;
};

}  // namespace lumarex
