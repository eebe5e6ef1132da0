#include "bench/lzw_before/viewer_lzw.h"

#include <algorithm>

namespace viewer_before {

void GifInputBuffer::fill_input_buffer() {
    pos_ = 0;
    valid_ = 0;
    overran_ = false;
    refill_input_buffer();
}

void GifInputBuffer::refill_input_buffer() {
    if (pos_ > valid_) overran_ = true;
    const int kept = available();
    std::copy_n(buffer_.begin() + pos_, kept, buffer_.begin());
    int filled = kept;
    // A source may deliver less than asked before its end: ask until it gives nothing.
    while (filled < capacity) {
        const size_t got = source_.read(std::span<uint8_t>(buffer_).subspan(static_cast<size_t>(filled)));
        if (got == 0) break;
        filled += static_cast<int>(got);
    }
    std::fill(buffer_.begin() + filled, buffer_.end(), uint8_t{0});
    valid_ = filled;
    pos_ = 0;
    budget_ = capacity;
}

void GifRowWriter::start_image(uint16_t width, uint16_t height, bool interlaced, uint32_t rows_shown) {
    // Grows only: a file of many images allocates once for its widest.
    if (row_.size() < width) row_.resize(width);
    width_ = width;
    filled_ = 0;
    rows_shown_ = rows_shown;
    order_.start(height, interlaced);
    complete_ = width_ == 0 || order_.none_left_above(rows_shown_);
}

void GifRowWriter::flush_row() {
    if (!order_.done()) {
        canvas_.draw_row(order_.row(), std::span<const uint8_t>(row_.data(), width_));
        order_.advance();
        complete_ = order_.none_left_above(rows_shown_);
    }
    filled_ = 0;
}

void GifLzwDecoder::decode_image_data(GifInputBuffer& input, GifRowWriter& rows) {
    const uint32_t minimum = input.read_byte();
    GifDataBlocks blocks(input);
    blocks.start_data_blocks();
    bits_left_ = 0;
    if (minimum > largest_minimum_code_size) {
        blocks.skip_rest();
        return;
    }

    const uint32_t clear = 1u << minimum;
    const uint32_t end = clear + 1;
    const uint32_t first_free = clear + 2;
    code_size_ = minimum + 1;
    uint32_t limit = 1u << code_size_;
    uint32_t next_slot = first_free;
    bool after_clear = true;
    uint32_t old_code = 0;
    uint8_t first_char = 0;
    uint8_t* const stack_end = stack_.data() + stack_.size();
    for (uint32_t i = 0; i < first_free; ++i) length_[i] = 1;

    while (!rows.complete()) {
        uint32_t c = read_code(blocks);
        if (blocks.overrun()) break;
        if (c == clear) {
            code_size_ = minimum + 1;
            limit = 1u << code_size_;
            next_slot = first_free;
            after_clear = true;
            continue;
        }
        if (c == end) break;
        if (after_clear) {
            if (c > clear) break;  // no strings exist yet
            rows.put(static_cast<uint8_t>(c));
            old_code = c;
            first_char = static_cast<uint8_t>(c);
            after_clear = false;
            // Only minimum code sizes 0 and 1 start with the table at the
            // width's limit; their encoders widen before the second code.
            if (next_slot >= limit) {
                ++code_size_;
                limit <<= 1;
            }
            continue;
        }
        if (c > next_slot) break;

        const uint32_t incoming = c;
        const bool repeat = c == next_slot;  // the string being defined by this very code
        const size_t length = repeat ? size_t{length_[old_code]} + 1u : length_[c];
        if (repeat) c = old_code;

        // Last character first: straight into the row when the string fits
        // there, else onto the stack.
        const bool in_place = length <= rows.room();
        uint8_t* const string_end = in_place ? rows.write_position() + length : stack_end;
        uint8_t* p = string_end;
        if (repeat) *--p = first_char;
        while (c >= first_free) {
            *--p = suffix_[c];
            c = prefix_[c];
        }
        *--p = static_cast<uint8_t>(c);

        // Filling the table while it has room (rather than while below the
        // current code width's limit) keeps minimum code sizes 0 and 1 in
        // step with their encoders.
        if (next_slot < table_size) {
            suffix_[next_slot] = static_cast<uint8_t>(c);
            prefix_[next_slot] = static_cast<uint16_t>(old_code);
            length_[next_slot] = static_cast<uint16_t>(length_[old_code] + 1);
            ++next_slot;
        }
        first_char = static_cast<uint8_t>(c);
        old_code = incoming;
        if (next_slot >= limit && code_size_ < 12) {
            ++code_size_;
            limit <<= 1;
        }
        if (in_place) {
            rows.commit(length);
        } else {
            rows.put_string(string_end - length, length);
        }
    }
    blocks.skip_rest();
}

}  // namespace viewer_before
