#pragma once
// Collects decoded pixels into image rows and hands every complete row to the
// canvas at the row the row order names. Rows beyond the image height are
// dropped; a row left incomplete when the data ends is not drawn.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "viewer/gif_canvas.h"
#include "viewer/gif_row_order.h"

namespace lumarex {

class GifRowWriter {
public:
    explicit GifRowWriter(GifCanvas& canvas) : canvas_(canvas) {}

    void start_image(uint16_t width, uint16_t height, bool interlaced);

    // All rows of the image have been drawn; further pixels would be dropped.
    bool complete() const { return width_ == 0 || order_.done(); }

    // Only while !complete().
    void put(uint8_t pixel) {
        row_[filled_++] = pixel;
        if (filled_ == width_) flush_row();
    }

    // n pixels in order; the caller stops once complete().
    void put_string(const uint8_t* pixels, size_t n) {
        if (complete()) return;
        while (n > 0) {
            const size_t room = width_ - filled_;
            const size_t k = n < room ? n : room;
            std::memcpy(row_.data() + filled_, pixels, k);
            filled_ += k;
            pixels += k;
            n -= k;
            if (filled_ == width_) {
                flush_row();
                if (order_.done()) return;
            }
        }
    }

    // Room left in the current row, and direct writing into it: a string
    // that fits is written in place and then committed.
    size_t room() const { return width_ - filled_; }
    uint8_t* write_position() { return row_.data() + filled_; }
    void commit(size_t n) {
        filled_ += n;
        if (filled_ == width_) flush_row();
    }

    void flush_row();

private:
    GifCanvas& canvas_;
    std::vector<uint8_t> row_;
    size_t width_ = 0;
    size_t filled_ = 0;
    GifRowOrder order_;
};

}  // namespace lumarex
