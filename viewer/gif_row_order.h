#pragma once
// Which screen row the next decoded image row belongs to. Interlaced images
// arrive in four passes: every 8th row from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1. A pass that has no row inside the image is passed
// over, and once the last row has been handed out every further row is
// beyond the image (done()).
#include <cstdint>

namespace lumarex {

class GifRowOrder {
public:
    void start(uint16_t height, bool interlaced);
    bool done() const { return y_ >= height_; }
    uint16_t row() const { return static_cast<uint16_t>(y_); }
    void advance();

private:
    uint32_t y_ = 0;
    uint32_t height_ = 0;
    bool interlaced_ = false;
    int pass_ = 1;
};

}  // namespace lumarex
