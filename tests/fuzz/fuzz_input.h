#pragma once
// The parts one fuzz input is cut into: a header byte of choices, then pieces
// each behind a one-byte or two-byte length (cut at the input's end), then the
// rest.
#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz_input {

class Pieces {
public:
    explicit Pieces(std::span<const uint8_t> data) : data_(data) {}

    uint8_t byte() {
        if (data_.empty()) return 0;
        const uint8_t b = data_.front();
        data_ = data_.subspan(1);
        return b;
    }
    // A piece behind a one-byte length.
    std::span<const uint8_t> short_piece() { return take(byte()); }
    // A piece behind a two-byte length, low byte first.
    std::span<const uint8_t> piece() {
        const size_t low = byte();
        return take(low | size_t{byte()} << 8);
    }
    std::span<const uint8_t> rest() { return take(data_.size()); }

private:
    std::span<const uint8_t> take(size_t count) {
        if (count > data_.size()) count = data_.size();
        const auto part = data_.first(count);
        data_ = data_.subspan(count);
        return part;
    }

    std::span<const uint8_t> data_;
};

}  // namespace fuzz_input
