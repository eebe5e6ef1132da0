#pragma once
// The sub-block reader: a run of counted sub-blocks ended by a count of 0,
// read as one stream of bytes. The terminator ends the stream; reading on
// past it yields zeros and marks the stream overrun, so data that lacks its
// end code can never swallow the blocks behind it.
#include <cstdint>

#include "viewer/gif_input_buffer.h"

namespace lumarex {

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

}  // namespace lumarex
