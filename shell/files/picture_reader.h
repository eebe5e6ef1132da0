#pragma once
// A picture file of the emulated PC as the formats' walkers read it: bytes
// through the File layer's buffer, the end of the file (or a read that fails)
// as the end of the data.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "formats/byte_reader.h"
#include "platform/dos/dos_files.h"

class PictureReader final : public formats::ByteReader {
public:
    explicit PictureReader(pc::dos::File& picture) : picture_(picture) {}

    int get_byte() override { return picture_.get_byte(); }
    size_t read(std::span<uint8_t> out) override { return picture_.read(out); }
    // Read through rather than sought over: a segment is at most 64 KB, and a
    // read failure then ends the walk where it happened.
    uint64_t skip(uint64_t n) override {
        std::array<uint8_t, 16 * 1024> scratch;
        uint64_t done = 0;
        while (done < n) {
            const size_t step = static_cast<size_t>(std::min<uint64_t>(n - done, scratch.size()));
            const size_t got = picture_.read(std::span(scratch.data(), step));
            done += got;
            if (got != step) break;
        }
        return done;
    }

private:
    pc::dos::File& picture_;
};
