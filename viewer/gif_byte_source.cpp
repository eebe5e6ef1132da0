/*
 * Serves a byte span in successive pieces; once it is used up, read returns 0.
 */
#include "viewer/gif_byte_source.h"

#include <algorithm>

namespace lumarex {

size_t MemoryByteSource::read(std::span<uint8_t> out) {
    const size_t n = std::min(out.size(), bytes_.size() - pos_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, out.begin());
    pos_ += n;
    return n;
}

}  // namespace lumarex
