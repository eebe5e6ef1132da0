// packor's LZW decoder as it was before the format's one decoder took its
// place, kept only to be measured beside it (lzw_decode_bench.cpp). Its
// sub-blocks come from memory instead of the file, its warnings are counted.
#include "bench/lzw_before/packor_lzw.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>


namespace packor_before {

namespace {

constexpr unsigned short_string_bytes = 8;

// The entry's string as a short string, when it has at most 8 bytes.
void define_short_string(GifReader& reader, int entry, int prefix, int last_byte) {
    const unsigned length = reader.length_table[entry];
    if (length <= short_string_bytes)
        reader.short_strings[entry] =
            reader.short_strings[prefix] | uint64_t{static_cast<uint8_t>(last_byte)} << (8 * (length - 1));
}

// A code of up to 12 bits at any bit offset lies within three bytes. A code
// that ends in the last valid byte (257 at most) reads one or two bytes of the
// buffer's slack beyond it, which the mask drops.
int code_at(const uint8_t* block, int bit, int size) {
    const int k = bit >> 3;
    const uint32_t bits = uint32_t{block[k]} | uint32_t{block[k + 1]} << 8 | uint32_t{block[k + 2]} << 16;
    return static_cast<int>((bits >> (bit & 7)) & ((1u << size) - 1u));
}

// An entry is defined from the previous code and the first byte of the current
// expansion. The previous code always precedes the new entry, so every chain of
// prefixes strictly descends to a literal.
void add_entry(GifReader& reader) {
    if (reader.next_code >= lzw_table_entries) return;  // a full table stays until a clear code
    const int entry = reader.next_code;
    reader.prefix_table[entry] = static_cast<uint16_t>(reader.prev_code);
    reader.suffix_table[entry] = static_cast<uint8_t>(reader.first_byte);
    reader.length_table[entry] = static_cast<uint16_t>(reader.length_table[reader.prev_code] + 1);
    define_short_string(reader, entry, reader.prev_code, reader.first_byte);
    ++reader.next_code;
    if (reader.next_code >= reader.code_limit && reader.code_size < lzw_largest_code_size) {
        ++reader.code_size;
        reader.code_limit <<= 1;
    }
}

void push(GifReader& reader, int value) {
    // Chains descend strictly, so no expansion outgrows the stack; the bound
    // keeps it so whatever the stream holds.
    if (reader.stack_top < lzw_table_entries) reader.expansion_stack[reader.stack_top++] = static_cast<uint8_t>(value);
}

// A clear code has been read (or the stream starts): the first code after it
// is taken as it stands.
int after_clear(GifReader& reader) {
    lzw_reset_table(reader);
    int code = 0;
    do {
        code = lzw_next_code(reader);
    } while (code == reader.clear_code);
    if (code > reader.clear_code) {
        // The end code (also the one that stands for exhausted data) is not
        // honoured here.
        ++reader.warnings;
        code = 0;
    }
    reader.prev_code = code;
    reader.first_byte = code;
    return code;
}

int after_end(GifReader& reader) {
    if (!reader.no_more_blocks) {
        skip_gif_sub_blocks(reader);
        reader.no_more_blocks = true;
    }
    ++reader.warnings;
    return 0;
}

// Steps of one code read with an empty stack: returns the first byte of its
// expansion and leaves the rest on the stack.
int expand(GifReader& reader, int code) {
    if (code == reader.clear_code) return after_clear(reader);
    if (code == reader.end_code) return after_end(reader);
    int incoming = code;
    if (code >= reader.next_code) {
        if (code > reader.next_code) {
            ++reader.warnings;
            incoming = 0;
        }
        push(reader, reader.first_byte);
        code = reader.prev_code;
    }
    while (code >= reader.clear_code && reader.stack_top < lzw_table_entries) {
        push(reader, reader.suffix_table[code]);
        code = reader.prefix_table[code];
    }
    reader.first_byte = code;
    add_entry(reader);
    reader.prev_code = incoming;
    return reader.first_byte;
}

}  // namespace

void lzw_allocate_tables(GifReader& reader) {
    const auto entries = static_cast<size_t>(lzw_table_entries);
    reader.prefix.assign(entries, 0);
    reader.suffix.assign(entries, 0);
    reader.length.assign(entries, 1);
    reader.stack.assign(entries, 0);
    reader.shorts.resize(entries);
    for (size_t code = 0; code < entries; ++code) reader.shorts[code] = code & 0xFF;
    reader.prefix_table = reader.prefix.data();
    reader.suffix_table = reader.suffix.data();
    reader.length_table = reader.length.data();
    reader.expansion_stack = reader.stack.data();
    reader.short_strings = reader.shorts.data();
}

void lzw_start(GifReader& reader) {
    reader.block.fill(0);
    reader.block_bytes = 2;
    reader.block_bits = 0;
    reader.next_bit = 0;
    reader.no_more_blocks = false;
    reader.clear_code = 1 << reader.min_code_size;
    reader.end_code = reader.clear_code + 1;
    reader.at_start = true;
    lzw_reset_table(reader);
}

void lzw_reset_table(GifReader& reader) {
    reader.code_size = reader.min_code_size + 1;
    reader.code_limit = reader.clear_code * 2;
    reader.next_code = reader.clear_code + 2;
    reader.stack_top = 0;
}

int lzw_next_code(GifReader& reader) {
    while (reader.next_bit + reader.code_size > reader.block_bits) {
        if (reader.no_more_blocks) {
            ++reader.warnings;
            return reader.end_code;
        }
        reader.block[0] = reader.block[static_cast<size_t>(reader.block_bytes - 2)];
        reader.block[1] = reader.block[static_cast<size_t>(reader.block_bytes - 1)];
        const int count = read_gif_sub_block(reader, reader.block.data() + 2);
        if (count == 0) {
            reader.no_more_blocks = true;
            ++reader.warnings;
            return reader.end_code;
        }
        reader.next_bit = reader.next_bit - reader.block_bits + 16;
        reader.block_bytes = count + 2;
        reader.block_bits = reader.block_bytes * 8;
    }
    const int code = code_at(reader.block.data(), reader.next_bit, reader.code_size);
    reader.next_bit += reader.code_size;
    return code;
}

int lzw_next_byte(GifReader& reader) {
    if (reader.at_start) {
        reader.at_start = false;
        return after_clear(reader);
    }
    if (reader.stack_top > 0) return reader.expansion_stack[--reader.stack_top];
    return expand(reader, lzw_next_code(reader));
}

void lzw_decode_row(GifReader& reader, uint8_t* destination, unsigned count) {
    unsigned pos = 0;
    auto drain_stack = [&] {
        while (pos < count && reader.stack_top > 0) destination[pos++] = reader.expansion_stack[--reader.stack_top];
    };
    drain_stack();
    if (pos < count && reader.at_start) destination[pos++] = static_cast<uint8_t>(lzw_next_byte(reader));

    // The common codes run on local copies of the decoder's state; anything
    // unusual (clear, end, a bad code, a new sub-block) goes through the
    // byte-at-a-time steps on the record.
    const uint8_t* const block = reader.block.data();
    uint16_t* const prefix = reader.prefix_table;
    uint16_t* const length = reader.length_table;
    uint64_t* const short_strings = reader.short_strings;
    uint8_t* const suffix = reader.suffix_table;
    const int clear_code = reader.clear_code;
    const int end_code = reader.end_code;
    int next_bit = reader.next_bit;
    int block_bits = reader.block_bits;
    int code_size = reader.code_size;
    int code_limit = reader.code_limit;
    int next_code = reader.next_code;
    int prev_code = reader.prev_code;
    int first_byte = reader.first_byte;
    auto store = [&] {
        reader.next_bit = next_bit;
        reader.code_size = code_size;
        reader.code_limit = code_limit;
        reader.next_code = next_code;
        reader.prev_code = prev_code;
        reader.first_byte = first_byte;
    };
    auto load = [&] {
        next_bit = reader.next_bit;
        block_bits = reader.block_bits;
        code_size = reader.code_size;
        code_limit = reader.code_limit;
        next_code = reader.next_code;
        prev_code = reader.prev_code;
        first_byte = reader.first_byte;
    };

    while (pos < count) {
        int code = 0;
        if (next_bit + code_size <= block_bits) {
            code = code_at(block, next_bit, code_size);
            next_bit += code_size;
        } else {
            store();
            code = lzw_next_code(reader);
            load();
        }
        if (code > next_code || code == clear_code || code == end_code) {
            store();
            destination[pos++] = static_cast<uint8_t>(expand(reader, code));
            load();
            drain_stack();
            continue;
        }
        const int incoming = code;
        int extra = -1;  // the byte a code equal to next_code appends
        if (code == next_code) {
            extra = first_byte;
            code = prev_code;
        }
        const unsigned string_length = length[code];
        const unsigned total = string_length + (extra >= 0 ? 1 : 0);
        int root = 0;
        if (std::endian::native == std::endian::little && total <= short_string_bytes &&
            short_string_bytes <= count - pos) {
            // Eight bytes stored at once; those past the expansion are
            // overwritten by the codes that follow, within the row.
            uint64_t bytes = short_strings[code];
            if (extra >= 0) bytes |= uint64_t{static_cast<uint8_t>(extra)} << (8 * string_length);
            std::memcpy(destination + pos, &bytes, short_string_bytes);
            root = static_cast<int>(bytes & 0xFF);
            pos += total;
        } else if (total <= count - pos) {
            uint8_t* out = destination + pos + string_length - 1;
            int c = code;
            for (unsigned i = string_length; i > 1; --i) {
                *out-- = suffix[c];
                c = prefix[c];
            }
            *out = static_cast<uint8_t>(c);
            root = c;
            if (extra >= 0) destination[pos + string_length] = static_cast<uint8_t>(extra);
            pos += total;
        } else {
            // The expansion runs past the row: what the row cannot take waits
            // on the stack for the next row, as byte-at-a-time decoding leaves it.
            int top = 0;
            uint8_t* const stack = reader.expansion_stack;
            if (extra >= 0) stack[top++] = static_cast<uint8_t>(extra);
            int c = code;
            while (c >= clear_code && top < lzw_table_entries) {
                stack[top++] = suffix[c];
                c = prefix[c];
            }
            root = c;
            reader.stack_top = top;
            destination[pos++] = static_cast<uint8_t>(c);
            drain_stack();
        }
        if (next_code < lzw_table_entries) {
            prefix[next_code] = static_cast<uint16_t>(prev_code);
            suffix[next_code] = static_cast<uint8_t>(root);
            const unsigned entry_length = length[prev_code] + 1u;
            length[next_code] = static_cast<uint16_t>(entry_length);
            if (entry_length <= short_string_bytes)
                short_strings[next_code] =
                    short_strings[prev_code] | uint64_t{static_cast<uint8_t>(root)} << (8 * (entry_length - 1));
            ++next_code;
            if (next_code >= code_limit && code_size < lzw_largest_code_size) {
                ++code_size;
                code_limit <<= 1;
            }
        }
        first_byte = root;
        prev_code = incoming;
    }
    store();
}

}  // namespace packor_before
