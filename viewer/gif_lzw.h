#pragma once
// The LZW decoder for one image's data: from the minimum-code-size byte to
// the end code, every pixel into the row writer, then the rest of the data
// passed over up to its terminator. Once the row writer has drawn the last
// row that can be seen, the rest is passed over undecoded.
//
// Streams that are not well formed end the image instead of decoding
// garbage: a code above the next free slot, a code after a clear code that
// is not a pixel value, or data running out before the end code. A stream
// whose first code is not a clear code starts as though one came first.
// Minimum code sizes above 8 cannot give palette indices: such an image's
// data is passed over.
#include <array>
#include <cstdint>

#include "viewer/gif_decoder.h"

namespace lumarex {

class GifLzwDecoder {
public:
    static constexpr int table_size = 4096;
    static constexpr int largest_minimum_code_size = 8;

    void decode_image_data(GifInputBuffer& input, GifRowWriter& rows);

private:
    uint16_t read_code(GifDataBlocks& blocks) {
        uint32_t code;
        if (bits_left_ == 0) {
            byte_ = blocks.next_data_byte();
            bits_left_ = 8;
        }
        code = static_cast<uint32_t>(byte_) >> (8 - bits_left_);
        while (code_size_ > bits_left_) {
            byte_ = blocks.next_data_byte();
            code |= static_cast<uint32_t>(byte_) << bits_left_;
            bits_left_ += 8;
        }
        bits_left_ -= code_size_;
        return static_cast<uint16_t>(code & ((1u << code_size_) - 1));
    }

    std::array<uint16_t, table_size> prefix_{};
    std::array<uint8_t, table_size> suffix_{};
    std::array<uint16_t, table_size> length_{};  // characters in each code's string
    // One string, written from the end towards the front; the longest string
    // a 4096-entry table can make is 4095 characters.
    std::array<uint8_t, table_size> stack_{};

    uint8_t byte_ = 0;
    uint32_t bits_left_ = 0;
    uint32_t code_size_ = 0;
};

}  // namespace lumarex
