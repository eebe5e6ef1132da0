#include "viewer/gif_row_writer.h"

#include <span>

namespace lumarex {

void GifRowWriter::start_image(uint16_t width, uint16_t height, bool interlaced) {
    // Grows only: a file of many images allocates once for its widest.
    if (row_.size() < width) row_.resize(width);
    width_ = width;
    filled_ = 0;
    order_.start(height, interlaced);
}

void GifRowWriter::flush_row() {
    if (!order_.done()) {
        canvas_.draw_row(order_.row(), std::span<const uint8_t>(row_.data(), width_));
        order_.advance();
    }
    filled_ = 0;
}

}  // namespace lumarex
