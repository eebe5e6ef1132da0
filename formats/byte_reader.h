#pragma once
// Where a format's walker gets its bytes. Each caller reads its file its own
// way (through its own buffer, the emulated PC's files, the converters' input
// stream) and decides what the end of the data means: a reader may return less
// at the end, or refuse to (by raising its own error).
#include <cstddef>
#include <cstdint>
#include <span>

namespace formats {

class ByteReader {
public:
    // The next byte, or -1 once the data has ended.
    virtual int get_byte() = 0;
    // Fills the front of out; fewer bytes only where the data ends.
    virtual size_t read(std::span<uint8_t> out) = 0;
    // Passes over n bytes; fewer only where the data ends. Returns how many.
    virtual uint64_t skip(uint64_t n);

protected:
    // Not destroyed through this interface: a reader may then live in memory
    // that never runs destructors (the JPEG library's pools).
    ~ByteReader() = default;
};

// Bytes in memory: tests, fuzzers and benchmarks.
class MemoryReader final : public ByteReader {
public:
    explicit MemoryReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int get_byte() override { return pos_ < bytes_.size() ? bytes_[pos_++] : -1; }
    size_t read(std::span<uint8_t> out) override;
    uint64_t skip(uint64_t n) override;
    size_t position() const { return pos_; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace formats
