#include "viewer/gif_input_buffer.h"

#include <algorithm>
#include <span>

namespace lumarex {

void GifInputBuffer::fill_input_buffer() {
    pos_ = 0;
    valid_ = 0;
    overran_ = false;
    refill_input_buffer();
}

void GifInputBuffer::refill_input_buffer() {
    if (pos_ > valid_) overran_ = true;
    const int kept = available();
    std::copy_n(buffer_.begin() + pos_, kept, buffer_.begin());
    int filled = kept;
    // A source may deliver less than asked before its end: ask until it gives nothing.
    while (filled < capacity) {
        const size_t got = source_.read(std::span<uint8_t>(buffer_).subspan(static_cast<size_t>(filled)));
        if (got == 0) break;
        filled += static_cast<int>(got);
    }
    std::fill(buffer_.begin() + filled, buffer_.end(), uint8_t{0});
    valid_ = filled;
    pos_ = 0;
    budget_ = capacity;
}

}  // namespace lumarex
