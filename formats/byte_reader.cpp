/*
 * Gives readers a default skip that reads into scratch memory, and a memory reader that copies or
 * just moves its position.
 */
#include "formats/byte_reader.h"

#include <algorithm>
#include <array>

namespace formats {

uint64_t ByteReader::skip(uint64_t n) {
    std::array<uint8_t, 4096> scratch;
    uint64_t done = 0;
    while (done < n) {
        // A skip of 5000 takes reads of 4096 and 904; a short read means the data has ended.
        const size_t step = static_cast<size_t>(std::min<uint64_t>(n - done, scratch.size()));
        const size_t got = read(std::span(scratch.data(), step));
        done += got;
        if (got < step) break;
    }
    return done;
}

size_t MemoryReader::read(std::span<uint8_t> out) {
    // pos_ never passes the size, so the subtraction cannot wrap.
    const size_t n = std::min(out.size(), bytes_.size() - pos_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, out.begin());
    pos_ += n;
    return n;
}

uint64_t MemoryReader::skip(uint64_t n) {
    const uint64_t k = std::min<uint64_t>(n, bytes_.size() - pos_);
    pos_ += static_cast<size_t>(k);
    return k;
}

}  // namespace formats
