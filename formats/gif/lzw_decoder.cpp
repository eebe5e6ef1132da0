#include "formats/gif/lzw_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "formats/gif/block_walker.h"

namespace formats::gif {

namespace {

constexpr size_t short_string_bytes = 8;

// A code of up to 12 bits at any bit offset lies within three bytes. A code
// that ends in the last valid byte (257 at most) reads one or two bytes of the
// buffer's slack beyond it, which the mask drops.
int code_at(const uint8_t* block, int bit, int size) {
    const int k = bit >> 3;
    const uint32_t bits = uint32_t{block[k]} | uint32_t{block[k + 1]} << 8 | uint32_t{block[k + 2]} << 16;
    return static_cast<int>((bits >> (bit & 7)) & ((1u << size) - 1u));
}

// An entry is defined from the previous code and the first byte of the
// current expansion; the code width grows once the next entry needs it. The
// previous code always precedes the new entry, so every chain of prefixes
// strictly descends to a value.
inline void define_entry(const LzwTables& t, int& next, int& width, int& limit, int prev, int root) {
    if (next >= lzw_table_entries) return;  // a full table stays until a clear code
    t.prefix[next] = static_cast<uint16_t>(prev);
    t.suffix[next] = static_cast<uint8_t>(root);
    const size_t length = size_t{t.length[prev]} + 1u;
    t.length[next] = static_cast<uint16_t>(length);
    if (length <= short_string_bytes)
        t.short_strings[next] = t.short_strings[prev] | uint64_t{static_cast<uint8_t>(root)} << (8 * (length - 1));
    ++next;
    if (next >= limit && width < lzw_largest_code_size) {
        ++width;
        limit <<= 1;
    }
}

// The string of `code` but its first byte onto the stack from `top`, last
// byte first; returns the first byte. The bound keeps the stack whatever the
// stream holds, although chains that descend never outgrow it.
inline int push_string(const LzwTables& t, int& top, int code, int clear) {
    while (code >= clear && top < lzw_table_entries) {
        t.stack[top++] = t.suffix[code];
        code = t.prefix[code];
    }
    return code;
}

// The unusual steps, one code at a time, on the decoder's record: clear and
// end codes, faults, a new sub-block. The common codes run in decode's loop.
class Steps {
public:
    Steps(LzwDecoder& d, ByteReader& data, LzwFaultPolicy& policy) : d_(d), data_(data), policy_(policy) {}

    // False (and the decoder halted) when the policy stops at the fault.
    bool allow(LzwFault fault) {
        if (!policy_.go_on(fault)) d_.halted = true;
        return !d_.halted;
    }

    void reset_table() {
        d_.code_size = d_.min_code_size + 1;
        d_.code_limit = d_.clear_code * 2;
        d_.next_code = d_.clear_code + 2;
        d_.stack_top = 0;
    }

    // The next code of the stream; when the data has run out, the end code.
    int next_code() {
        while (d_.next_bit + d_.code_size > d_.block_bits) {
            if (d_.no_more_blocks) {
                allow(LzwFault::data_ended);
                return d_.end_code;
            }
            d_.block[0] = d_.block[static_cast<size_t>(d_.block_bytes - 2)];
            d_.block[1] = d_.block[static_cast<size_t>(d_.block_bytes - 1)];
            const size_t count = read_sub_block(data_, std::span(d_.block).subspan<2, largest_sub_block>());
            if (count == 0) {
                d_.no_more_blocks = true;
                allow(LzwFault::data_ended);
                return d_.end_code;
            }
            d_.next_bit = d_.next_bit - d_.block_bits + 16;
            d_.block_bytes = static_cast<int>(count) + 2;
            d_.block_bits = d_.block_bytes * 8;
        }
        const int code = code_at(d_.block.data(), d_.next_bit, d_.code_size);
        d_.next_bit += d_.code_size;
        return code;
    }

    // A clear code has been read (or the stream starts): the first code after
    // it is taken as it stands.
    int after_clear() {
        reset_table();
        int code = 0;
        do {
            code = next_code();
            if (d_.halted) return 0;
        } while (code == d_.clear_code);
        if (code > d_.clear_code) {
            // The end code (also the one that stands for exhausted data) is
            // not honoured here.
            if (!allow(LzwFault::first_code_not_literal)) return 0;
            code = 0;
        }
        d_.prev_code = code;
        d_.first_byte = code;
        // Only minimum code sizes 0 and 1 start with the table at the width's
        // limit; their encoders widen before the second code.
        if (d_.next_code >= d_.code_limit) {
            ++d_.code_size;
            d_.code_limit <<= 1;
        }
        return code;
    }

    int after_end() {
        if (!d_.no_more_blocks) {
            skip_sub_blocks(data_);
            d_.no_more_blocks = true;
        }
        allow(LzwFault::end_code_early);
        return 0;
    }

    // Steps of one code read with an empty stack: returns the first byte of
    // its expansion and leaves the rest on the stack.
    int expand(int code) {
        if (code == d_.clear_code) return after_clear();
        if (code == d_.end_code) return after_end();
        int incoming = code;
        if (code >= d_.next_code) {
            if (code > d_.next_code) {
                if (!allow(LzwFault::code_beyond_table)) return 0;
                incoming = 0;
            }
            // Nothing is on the stack yet.
            d_.tables.stack[d_.stack_top++] = static_cast<uint8_t>(d_.first_byte);
            code = d_.prev_code;
        }
        d_.first_byte = push_string(d_.tables, d_.stack_top, code, d_.clear_code);
        define_entry(d_.tables, d_.next_code, d_.code_size, d_.code_limit, d_.prev_code, d_.first_byte);
        d_.prev_code = incoming;
        return d_.first_byte;
    }

private:
    LzwDecoder& d_;
    ByteReader& data_;
    LzwFaultPolicy& policy_;
};

}  // namespace

void LzwDecoder::use_tables(const LzwTables& t) {
    tables = t;
    const auto entries = static_cast<size_t>(lzw_table_entries);
    // Entries are read only once defined; clearing them keeps every run alike.
    std::fill_n(t.prefix, entries, uint16_t{0});
    std::fill_n(t.suffix, entries, uint8_t{0});
    std::fill_n(t.length, entries, uint16_t{1});
    std::fill_n(t.stack, entries, uint8_t{0});
    // A value's string is its low 8 bits.
    for (size_t code = 0; code < entries; ++code) t.short_strings[code] = code & 0xFF;
}

void LzwDecoder::start(int minimum_code_size) {
    block.fill(0);
    block_bytes = 2;
    block_bits = 0;
    next_bit = 0;
    no_more_blocks = false;
    halted = false;
    min_code_size = minimum_code_size;
    clear_code = 1 << minimum_code_size;
    end_code = clear_code + 1;
    at_start = true;
    code_size = min_code_size + 1;
    code_limit = clear_code * 2;
    next_code = clear_code + 2;
    stack_top = 0;
    // The values of this image may be entries of an earlier one with a
    // smaller minimum code size.
    for (int code = 0; code < next_code; ++code) {
        tables.length[code] = 1;
        tables.short_strings[code] = static_cast<uint64_t>(code & 0xFF);
    }
}

void LzwDecoder::skip_rest(ByteReader& data) {
    if (no_more_blocks) return;
    skip_sub_blocks(data);
    no_more_blocks = true;
}

uint8_t LzwDecoder::next_value(ByteReader& data, LzwFaultPolicy& policy) {
    uint8_t value = 0;
    decode(&value, 1, data, policy);
    return value;
}

size_t LzwDecoder::decode(uint8_t* destination, size_t count, ByteReader& data, LzwFaultPolicy& policy) {
    if (halted) return 0;
    Steps steps(*this, data, policy);
    size_t pos = 0;
    // The stack holds a string last byte first: its top is the next value.
    auto drain_stack = [&] {
        const size_t k = std::min(count - pos, static_cast<size_t>(stack_top));
        uint8_t* const top = tables.stack + stack_top;
        std::reverse_copy(top - k, top, destination + pos);
        pos += k;
        stack_top -= static_cast<int>(k);
    };
    drain_stack();
    if (pos < count && at_start) {
        at_start = false;
        const int value = steps.after_clear();
        if (halted) return pos;
        destination[pos++] = static_cast<uint8_t>(value);
    }

    // The common codes run on local copies of the decoder's state; anything
    // unusual (clear, end, a bad code, a new sub-block) goes through the
    // one-code steps on the record.
    // The tables' pointers as locals too: a store of a byte could otherwise
    // alias them and send them through memory on every code.
    const LzwTables t = tables;
    const uint8_t* const bits = block.data();
    uint16_t* const prefix = t.prefix;
    uint16_t* const length = t.length;
    uint64_t* const short_strings = t.short_strings;
    uint8_t* const suffix = t.suffix;
    const int clear = clear_code;
    const int end = end_code;
    int bit = next_bit;
    int bits_valid = block_bits;
    int width = code_size;
    int limit = code_limit;
    int next = next_code;
    int prev = prev_code;
    int first = first_byte;
    auto store = [&] {
        next_bit = bit;
        code_size = width;
        code_limit = limit;
        next_code = next;
        prev_code = prev;
        first_byte = first;
    };
    auto load = [&] {
        bit = next_bit;
        bits_valid = block_bits;
        width = code_size;
        limit = code_limit;
        next = next_code;
        prev = prev_code;
        first = first_byte;
    };

    while (pos < count) {
        int code = 0;
        if (bit + width <= bits_valid) {
            code = code_at(bits, bit, width);
            bit += width;
        } else {
            store();
            code = steps.next_code();
            load();
            if (halted) return pos;
        }
        if (code > next || code == clear || code == end) {
            store();
            const int value = steps.expand(code);
            load();
            if (halted) return pos;
            destination[pos++] = static_cast<uint8_t>(value);
            drain_stack();
            continue;
        }
        const int incoming = code;
        int extra = -1;  // the byte a code equal to the next entry appends
        if (code == next) {
            extra = first;
            code = prev;
        }
        const size_t string_length = length[code];
        const size_t total = string_length + (extra >= 0 ? 1 : 0);
        int root = 0;
        if (std::endian::native == std::endian::little && total <= short_string_bytes &&
            short_string_bytes <= count - pos) {
            // Eight bytes stored at once; those past the expansion are
            // overwritten by the codes that follow, within the output.
            uint64_t bytes = short_strings[code];
            if (extra >= 0) bytes |= uint64_t{static_cast<uint8_t>(extra)} << (8 * string_length);
            std::memcpy(destination + pos, &bytes, short_string_bytes);
            root = static_cast<int>(bytes & 0xFF);
            pos += total;
        } else if (total <= count - pos) {
            uint8_t* out = destination + pos + string_length - 1;
            int c = code;
            for (size_t i = string_length; i > 1; --i) {
                *out-- = suffix[c];
                c = prefix[c];
            }
            *out = static_cast<uint8_t>(c);
            root = c;
            if (extra >= 0) destination[pos + string_length] = static_cast<uint8_t>(extra);
            pos += total;
        } else {
            // The expansion runs past the output: what it cannot take waits
            // on the stack for the next call, as one value a call leaves it.
            int top = 0;
            if (extra >= 0) t.stack[top++] = static_cast<uint8_t>(extra);
            root = push_string(t, top, code, clear);
            stack_top = top;
            destination[pos++] = static_cast<uint8_t>(root);
            drain_stack();
        }
        define_entry(t, next, width, limit, prev, root);
        first = root;
        prev = incoming;
    }
    store();
    return pos;
}

}  // namespace formats::gif
