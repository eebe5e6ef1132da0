/*
 * Walks the row number down the image, straight or in interlace passes, until it reaches the
 * height.
 */
#include "viewer/gif_row_order.h"

namespace lumarex {

namespace {
constexpr uint32_t pass_first_row[5] = {0, 0, 4, 2, 1};
constexpr uint32_t pass_step[5] = {0, 8, 8, 4, 2};
}  // namespace

void GifRowOrder::start(uint16_t height, bool interlaced) {
    height_ = height;
    interlaced_ = interlaced;
    pass_ = 1;
    y_ = 0;
}

void GifRowOrder::advance() {
    if (done()) return;
    if (!interlaced_) {
        ++y_;
        return;
    }
    y_ += pass_step[pass_];
    // Height 3 gives rows 0, 2, 1, since pass 2 starts at 4.
    while (y_ >= height_ && pass_ < 4) {
        ++pass_;
        y_ = pass_first_row[pass_];
    }
}

}  // namespace lumarex
