#pragma once
// GIF's LZW decoder: variable-width codes packed least significant bit first
// across data sub-blocks, and the string table they index. It is resumable:
// each call decodes as many values as asked, and what a string has beyond
// them waits for the next call. The viewer and packor both decode with it;
// what each does with a damaged code stream is the fault policy it passes in.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "formats/byte_reader.h"
#include "formats/gif/lzw.h"

namespace formats::gif {

// What can be wrong with a code stream, and how the decoder mends it when the
// policy lets it go on.
enum class LzwFault {
    // The data (its sub-blocks) ran out before the end code: read as the end code.
    data_ended,
    // The end code while values are still wanted: the value is 0, the
    // sub-blocks after the end code's own are passed over, and the bits left
    // in its own sub-block are still read as codes.
    end_code_early,
    // After a clear code (or at the start), a code that is not a value: taken as 0.
    first_code_not_literal,
    // A code above the next free table entry: decoded as that entry, and the
    // entry after it then follows code 0.
    code_beyond_table,
};

class LzwFaultPolicy {
public:
    // Called at each fault, in the stream's order: true to mend it and decode
    // on, false to stop decoding (stopped() then holds).
    virtual bool go_on(LzwFault fault) = 0;

protected:
    ~LzwFaultPolicy() = default;
};

// The decoder's tables, lzw_table_entries each, from wherever the caller keeps
// its memory (packor: the JPEG library's image pool).
struct LzwTables {
    uint16_t* prefix = nullptr;
    uint8_t* suffix = nullptr;
    // The string length of every defined entry (1 for the values), so that a
    // whole expansion can be written straight into the output, last byte first.
    uint16_t* length = nullptr;
    // The bytes of every entry of at most 8, first byte lowest, so that most
    // expansions are one store.
    uint64_t* short_strings = nullptr;
    uint8_t* stack = nullptr;  // an expansion that did not fit, pushed last-first
};

// The tables as one object, for a caller without a pool.
struct LzwTableStorage {
    std::array<uint16_t, lzw_table_entries> prefix;
    std::array<uint8_t, lzw_table_entries> suffix;
    std::array<uint16_t, lzw_table_entries> length;
    std::array<uint64_t, lzw_table_entries> short_strings;
    std::array<uint8_t, lzw_table_entries> stack;
    LzwTables tables() {
        return {prefix.data(), suffix.data(), length.data(), short_strings.data(), stack.data()};
    }
};

// Plain data, trivially destructible, so that it may live in a pool that never
// runs destructors. Its state is open to those who inspect it (the tests).
struct LzwDecoder {
    // Once, before the first start: takes the tables and gives them the
    // values' entries.
    void use_tables(const LzwTables& tables);

    // Ready for an image's data, whose first sub-block is next in the reader;
    // the tables may hold another image's entries.
    // The start of the stream counts as a clear code. Minimum code sizes 0 to 11.
    void start(int minimum_code_size);

    // The next `count` values into out (low 8 bits of each). Fewer only once
    // stopped(): the policy stopped decoding at a fault.
    size_t decode(uint8_t* out, size_t count, ByteReader& data, LzwFaultPolicy& policy);

    // Passes over the image's sub-blocks not yet read, up to the terminator.
    void skip_rest(ByteReader& data);

    bool stopped() const { return halted; }

    // One value at a time, exactly as decode gives them; for checking decode.
    uint8_t next_value(ByteReader& data, LzwFaultPolicy& policy);

    LzwTables tables;

    // Positions 0 and 1 carry the last two bytes of the previous sub-block, so
    // that a code may straddle two sub-blocks; the current one follows, then
    // slack that a code read near the end may touch.
    std::array<uint8_t, 260> block{};
    int block_bytes = 0;  // valid bytes, the two carried ones included
    int block_bits = 0;   // block_bytes * 8
    int next_bit = 0;     // bit position of the next code in block
    bool no_more_blocks = false;

    int min_code_size = 0;
    int clear_code = 0;
    int end_code = 0;
    int code_size = 0;   // current code width, at most 12
    int code_limit = 0;  // 2 to the power code_size
    int next_code = 0;   // first undefined table entry
    bool at_start = false;
    int prev_code = 0;
    int first_byte = 0;  // first byte of the most recent expansion
    int stack_top = 0;
    bool halted = false;  // the policy stopped at a fault
};

static_assert(std::is_trivially_destructible_v<LzwDecoder>);

}  // namespace formats::gif
