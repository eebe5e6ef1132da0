#pragma once
// GIF's variable-length LZW for the GIF writer: strings are found through an
// open-addressing hash of 5003 slots, codes are packed lowest bit first into
// data sub-blocks of at most 255 bytes. The table is cleared exactly when a new
// string would need code 4096.
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace unpackor {

inline constexpr int lzw_hash_slots = 5003;
inline constexpr int lzw_code_limit = 4096;

struct GifLzwCoder {
    j_common_ptr cinfo = nullptr;  // errors and memory
    FILE* output = nullptr;
    int code_size = 0;             // current code width in bits
    int max_code = 0;              // largest code of that width; 4096 once it is 12
    int initial_code_size = 0;     // width after a clear code
    std::uint32_t bit_buffer = 0;  // bits not yet packed into bytes, lowest first
    int bit_count = 0;
    int waiting_code = 0;  // longest string matched so far, not yet sent
    bool no_waiting_code = true;
    int clear_code = 0;
    int end_code = 0;
    int next_code = 0;                    // first code not yet assigned
    std::uint16_t* hash_codes = nullptr;  // 0 marks an empty slot
    std::uint32_t* hash_keys = nullptr;   // prefix code x 256 + suffix byte
    int packet_count = 0;
    std::uint8_t packet[256] = {};  // [0] gets the count, [1..255] the data
};

// Takes the two hash tables from the library's image pool.
void lzw_allocate(GifLzwCoder& coder, j_common_ptr cinfo);
// Starts a code stream with codes `width` bits wide and sends its clear code.
void lzw_start(GifLzwCoder& coder, FILE* output, int width);
// Compresses palette indices, in order.
void lzw_compress(GifLzwCoder& coder, const JSAMPLE* indices, JDIMENSION count);
// Sends the waiting code and the end code, flushes the last sub-block.
void lzw_finish(GifLzwCoder& coder);

}  // namespace unpackor
