#pragma once
// GIF's LZW encoder, as unpackor's GIF writer uses it. Codes are packed lowest bit
// first into data sub-blocks of at most 255 bytes; the table is cleared exactly
// when a new string would need code 4096. Which strings are known depends only
// on the pixels and that count, never on how the table is laid out, so any
// table that finds the same strings sends the same codes.
//
// The coder is plain computation on memory of its own: no library object, no
// file, no part of the emulated PC, so it may run on a thread of its own
// (unpackor's coding thread).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/gif/lzw.h"

namespace formats::gif {

class LzwEncoder {
public:
    // Codes `width` bits wide at first (the minimum code size plus one); the
    // clear code is the first code.
    explicit LzwEncoder(int width);

    // Compresses palette indices, in order; the sub-blocks completed meanwhile
    // are appended to `blocks`, each with its count byte.
    void compress(std::span<const std::uint8_t> indices, std::vector<std::uint8_t>& blocks);
    // Sends the waiting string and the end code and appends the last sub-block.
    void finish(std::vector<std::uint8_t>& blocks);

private:
    // The strings: a power-of-two table of entries (prefix code << 8 | suffix) << 12
    // | code, 0 for an empty one, searched by linear probing. With 4096 codes at
    // most it never holds more than half of its entries, so a probe stays short.
    static constexpr int table_bits = 13;
    static constexpr std::uint32_t table_mask = (1u << table_bits) - 1;

    void clear_table();

    std::vector<std::uint32_t> table_;
    int code_size_ = 0;          // current code width in bits
    int max_code_ = 0;           // largest code of that width; 4096 once it is 12
    int initial_code_size_ = 0;  // width after a clear code
    int clear_code_ = 0;
    int end_code_ = 0;
    int next_code_ = 0;  // first code not yet assigned
    int waiting_code_ = -1;  // longest string matched so far, not yet sent; -1 before the first pixel
    std::uint64_t bit_buffer_ = 0;  // bits not yet packed into bytes, lowest first
    int bit_count_ = 0;
    int packet_count_ = 0;
    std::array<std::uint8_t, 256> packet_{};  // [0] gets the count, [1..255] the data
};

}  // namespace formats::gif
