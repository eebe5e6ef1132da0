#pragma once
// Where the decoder's input buffer gets its bytes: the viewer's open picture
// file, or memory in tests and in the fuzzer.
#include <cstddef>
#include <cstdint>
#include <span>

namespace lumarex {

class GifByteSource {
public:
    virtual ~GifByteSource() = default;
    // Fills the front of out; fewer bytes only at the end of the data.
    virtual size_t read(std::span<uint8_t> out) = 0;
};

class MemoryByteSource final : public GifByteSource {
public:
    explicit MemoryByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t read(std::span<uint8_t> out) override;

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace lumarex
