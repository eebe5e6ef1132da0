#pragma once
// The viewer's LZW decoder as it was before the format's one decoder took its
// place, with the input buffer, sub-block reader and row writer it used; kept
// only to be measured beside the one decoder (lzw_decode_bench.cpp).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "viewer/gif_canvas.h"
#include "viewer/gif_decoder.h"

namespace viewer_before {

using lumarex::GifByteSource;
using lumarex::GifCanvas;
using lumarex::GifRowOrder;

// The picture file seen through one 20000-byte buffer. Single bytes are paid
// for one at a time; a data sub-block is paid for whole, together with the
// count byte that follows it, so the LZW reader can take its bytes straight
// from the buffer without looking at the buffer's end.
//
// Past the end of the file every byte reads as 0 and ended() turns true; the
// callers look at ended() wherever a loop could otherwise run on.
class GifInputBuffer {
public:
    static constexpr int capacity = 20000;
    // Larger than any sub-block with its following count byte (255 + 1).
    static constexpr int largest_reservation = 256;

    explicit GifInputBuffer(GifByteSource& source) : source_(source) {}
    GifInputBuffer(const GifInputBuffer&) = delete;
    GifInputBuffer& operator=(const GifInputBuffer&) = delete;

    // The first capacity bytes of the file.
    void fill_input_buffer();
    // Moves the unread bytes to the front and fills the rest from the file.
    void refill_input_buffer();

    uint8_t read_byte() {
        if (budget_ <= 0) refill_input_buffer();
        --budget_;
        return buffer_[pos_++];
    }

    // Makes sure the next n bytes (n <= largest_reservation) lie in the buffer;
    // they are then taken with take_reserved(n), which does not look at the budget.
    void reserve(int n) {
        budget_ -= n;
        if (budget_ <= 0) {
            refill_input_buffer();
            budget_ -= n;
        }
    }
    // Takes n reserved bytes at once; the pointer lasts until the next reserve or read_byte.
    const uint8_t* take_reserved(int n) {
        const uint8_t* p = buffer_.data() + pos_;
        pos_ += n;
        return p;
    }
    // Bytes of the file still unread in the buffer (0 at or past the end).
    int available() const { return pos_ < valid_ ? valid_ - pos_ : 0; }

    // True once a byte beyond the end of the file has been taken.
    bool ended() const { return overran_ || pos_ > valid_; }

private:
    GifByteSource& source_;
    std::array<uint8_t, capacity> buffer_{};
    int pos_ = 0;
    int valid_ = 0;    // bytes of the file in the buffer; the rest reads as 0
    int budget_ = 0;   // capacity - pos_ - bytes reserved and not yet taken
    bool overran_ = false;
};

// The sub-block reader: a run of counted sub-blocks ended by a count of 0,
// read as one stream of bytes. The terminator ends the stream; reading on
// past it yields zeros and marks the stream overrun, so data that lacks its
// end code can never swallow the blocks behind it.
class GifDataBlocks {
public:
    explicit GifDataBlocks(GifInputBuffer& input) : input_(input) {}

    void start_data_blocks() { begin_block(input_.read_byte()); }

    uint8_t next_data_byte() {
        if (left_ == 0) {
            if (finished_ || !next_block()) {
                overrun_ = true;
                return 0;
            }
        }
        --left_;
        return *next_++;
    }

    // Passes over what is left, up to and including the terminator.
    void skip_rest() {
        do {
            next_ += left_;
            left_ = 0;
        } while (next_block());
    }

    // True once a byte was asked for after the last one.
    bool overrun() const { return overrun_; }

private:
    // The count byte behind a sub-block was paid for with the sub-block.
    bool next_block() {
        if (last_block_) finished_ = true;
        if (finished_) return false;
        begin_block(*next_);
        return !finished_;
    }

    void begin_block(uint8_t count) {
        if (count == 0 || input_.ended()) {
            finished_ = true;
            left_ = 0;
            return;
        }
        input_.reserve(count + 1);
        const int there = input_.available();
        if (there == 0) {
            finished_ = true;
            left_ = 0;
        } else if (there <= count) {
            // The file ends inside this sub-block: its bytes are the last.
            left_ = there;
            last_block_ = true;
        } else {
            left_ = count;
        }
        // The sub-block and the count byte behind it leave the buffer's
        // budget now; the count byte is looked at through next_ later.
        next_ = input_.take_reserved(there <= count ? left_ : count + 1);
    }

    GifInputBuffer& input_;
    const uint8_t* next_ = nullptr;
    int left_ = 0;
    bool finished_ = false;
    bool last_block_ = false;  // the file ends inside the current sub-block
    bool overrun_ = false;
};

// Collects decoded pixels into image rows and hands every complete row to the
// canvas at the row the row order names. Rows beyond the image height are
// dropped; a row left incomplete when the data ends is not drawn.
class GifRowWriter {
public:
    explicit GifRowWriter(GifCanvas& canvas) : canvas_(canvas) {}

    // rows_shown: the canvas's rows that can be seen (GifCanvas::rows_shown).
    void start_image(uint16_t width, uint16_t height, bool interlaced, uint32_t rows_shown);

    // Every row of the image that can be seen has been drawn; further pixels
    // would be dropped, or would only make rows the canvas drops.
    bool complete() const { return complete_; }

    // Only while !complete().
    void put(uint8_t pixel) {
        row_[filled_++] = pixel;
        if (filled_ == width_) flush_row();
    }

    // n pixels in order; the caller stops once complete().
    void put_string(const uint8_t* pixels, size_t n) {
        if (complete()) return;
        while (n > 0) {
            const size_t room = width_ - filled_;
            const size_t k = n < room ? n : room;
            std::memcpy(row_.data() + filled_, pixels, k);
            filled_ += k;
            pixels += k;
            n -= k;
            if (filled_ == width_) {
                flush_row();
                if (complete_) return;
            }
        }
    }

    // Room left in the current row, and direct writing into it: a string
    // that fits is written in place and then committed.
    size_t room() const { return width_ - filled_; }
    uint8_t* write_position() { return row_.data() + filled_; }
    void commit(size_t n) {
        filled_ += n;
        if (filled_ == width_) flush_row();
    }

    void flush_row();

private:
    GifCanvas& canvas_;
    std::vector<uint8_t> row_;
    size_t width_ = 0;
    size_t filled_ = 0;
    uint32_t rows_shown_ = 0;
    // Looked at for every code: kept up to date at each row rather than worked out.
    bool complete_ = true;
    GifRowOrder order_;
};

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

}  // namespace viewer_before
