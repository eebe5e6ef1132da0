/*
 * Decodes a GIF image's LZW data from memory, keeping all state in one GifReader.
 * lzw_allocate_tables and then lzw_start, with min_code_size already set, must run before
 * decoding. Rows and single bytes draw on the same tables, bit position and stack, so the two
 * calls can be mixed.
 */
#pragma once
// packor's LZW decoder before the format's one decoder, over memory: the
// reference lzw_decode_bench.cpp measures it against.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace packor_before {

inline constexpr int lzw_table_entries = 4096;
inline constexpr int lzw_largest_code_size = 12;

struct GifReader {
    std::span<const uint8_t> data;  // the image's sub-blocks
    size_t at = 0;
    long warnings = 0;

    // Two bytes carried over plus at most 255 new ones make 257; the rest is slack for three-byte
    // code reads.
    std::array<uint8_t, 260> block{};
    int block_bytes = 0;
    int block_bits = 0;
    int next_bit = 0;
    bool no_more_blocks = false;
    int min_code_size = 0;
    int clear_code = 0;
    int end_code = 0;
    int code_size = 0;
    // With min_code_size 8, codes grow from 9 to 10 bits when next_code reaches 512.
    int code_limit = 0;
    int next_code = 0;
    bool at_start = false;
    int prev_code = 0;
    int first_byte = 0;
    // Points into the vectors below, so a copied reader would still use the source's tables.
    uint16_t* prefix_table = nullptr;
    uint8_t* suffix_table = nullptr;
    uint16_t* length_table = nullptr;
    uint64_t* short_strings = nullptr;
    uint8_t* expansion_stack = nullptr;
    int stack_top = 0;

    std::vector<uint16_t> prefix, length;
    std::vector<uint8_t> suffix, stack;
    std::vector<uint64_t> shorts;
};

// Returns 0 both at the terminator and when the data is exhausted.
inline int read_gif_sub_block(GifReader& reader, uint8_t* destination) {
    if (reader.at >= reader.data.size()) return 0;
    const int count = reader.data[reader.at++];
    const size_t n = std::min<size_t>(static_cast<size_t>(count), reader.data.size() - reader.at);
    std::memcpy(destination, reader.data.data() + reader.at, n);
    reader.at += n;
    return count;
}

inline void skip_gif_sub_blocks(GifReader& reader) {
    std::array<uint8_t, 256> scratch;
    while (read_gif_sub_block(reader, scratch.data()) != 0) {
    }
}

void lzw_allocate_tables(GifReader& reader);
void lzw_start(GifReader& reader);
void lzw_reset_table(GifReader& reader);
int lzw_next_code(GifReader& reader);
int lzw_next_byte(GifReader& reader);
void lzw_decode_row(GifReader& reader, uint8_t* destination, unsigned count);

}  // namespace packor_before
