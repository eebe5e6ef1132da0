#pragma once
// Shows every image of one GIF file in turn: colour tables to the palette,
// rows to the screen, the graphic-control disposal and delay between images.
// The file comes from a byte source through one input buffer and is walked by
// the format's block walker; an image's data is a stream of sub-blocks that
// the format's LZW decoder turns into pixels (gif_lzw.h), and the row writer
// puts them into rows in the image's row order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "formats/byte_reader.h"
#include "formats/gif/block_walker.h"
#include "viewer/gif_canvas.h"

namespace lumarex {

// Where the decoder's input buffer gets its bytes: the viewer's open picture
// file, or memory in tests and in the fuzzer.
class GifByteSource {
public:
    virtual ~GifByteSource() = default;
    // Fills the front of out; fewer bytes only at the end of the data.
    virtual size_t read(std::span<uint8_t> out) = 0;
};

class MemoryByteSource final : public GifByteSource {
public:
    explicit MemoryByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t read(std::span<uint8_t> out) override;

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// The picture file seen through one 20000-byte buffer, as the format's walker
// reads it (formats/byte_reader.h).
//
// Past the end of the file every byte reads as 0 and ended() turns true; the
// callers look at ended() wherever a loop could otherwise run on. To the
// walker the end is the end: get_byte gives -1 and reads come up short.
class GifInputBuffer final : public formats::ByteReader {
public:
    static constexpr int capacity = 20000;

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

    int get_byte() override {
        const uint8_t b = read_byte();
        return ended() ? -1 : b;
    }
    size_t read(std::span<uint8_t> out) override;
    uint64_t skip(uint64_t n) override;

    // Bytes of the file still unread in the buffer (0 at or past the end).
    int available() const { return pos_ < valid_ ? valid_ - pos_ : 0; }

    // True once a byte beyond the end of the file has been taken.
    bool ended() const { return overran_ || pos_ > valid_; }

private:
    // Up to n of the file's bytes at once, in the buffer; nothing at the end.
    std::span<const uint8_t> take(size_t n);

    GifByteSource& source_;
    std::array<uint8_t, capacity> buffer_{};
    int pos_ = 0;
    int valid_ = 0;    // bytes of the file in the buffer; the rest reads as 0
    int budget_ = 0;   // capacity - pos_
    bool overran_ = false;
};

// An image's or an extension's sub-blocks read as one stream of bytes, for
// looking into them byte by byte. The terminator ends the stream; reading on
// past it yields zeros and marks the stream overrun.
class GifDataBlocks {
public:
    explicit GifDataBlocks(GifInputBuffer& input) : input_(input) {}

    void start_data_blocks() { next_block(); }

    uint8_t next_data_byte() {
        if (at_ == size_ && !next_block()) {
            overrun_ = true;
            return 0;
        }
        return block_[at_++];
    }

    // Passes over what is left, up to and including the terminator.
    void skip_rest() {
        if (!finished_) formats::gif::skip_sub_blocks(input_);
        finished_ = true;
        at_ = size_ = 0;
    }

    // True once a byte was asked for after the last one.
    bool overrun() const { return overrun_; }

private:
    bool next_block() {
        at_ = 0;
        size_ = finished_ ? 0 : formats::gif::read_sub_block(input_, block_);
        if (size_ == 0) finished_ = true;
        return size_ > 0;
    }

    GifInputBuffer& input_;
    std::array<uint8_t, formats::gif::largest_sub_block> block_{};
    size_t at_ = 0;
    size_t size_ = 0;
    bool finished_ = false;
    bool overrun_ = false;
};

// Which screen row the next decoded image row belongs to. Interlaced images
// arrive in four passes: every 8th row from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1. A pass that has no row inside the image is passed
// over, and once the last row has been handed out every further row is
// beyond the image (done()).
class GifRowOrder {
public:
    void start(uint16_t height, bool interlaced);
    bool done() const { return y_ >= height_; }
    // No row still to come, of this pass or a later one, lies above row `limit`.
    bool none_left_above(uint32_t limit) const;
    uint16_t row() const { return static_cast<uint16_t>(y_); }
    void advance();

private:
    uint32_t y_ = 0;
    uint32_t height_ = 0;
    bool interlaced_ = false;
    int pass_ = 1;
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

    // Room left in the current row, and direct writing into it: pixels are
    // decoded in place and then committed. Only while !complete().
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

// How the showing of a file ended.
enum class GifOutcome : uint16_t {
    trailer = 0,      // the file's trailer was reached
    key_pressed = 1,  // a key after an image ended the showing; the key is gone
    file_ended = 2,   // the file ended before its trailer; what it held is shown
    failed = 3,       // not a GIF file, or no global colour table: reported
};

struct GifViewOptions {
    bool fade = false;
};

inline constexpr std::string_view not_gif_message = "The file does not seem to be in GIF format.\n\n";
inline constexpr std::string_view no_colour_table_message = "No color information found for the picture.\n\n";

// The input buffer has been filled (fill_input_buffer) from the start of the file.
GifOutcome decode_gif_file(GifInputBuffer& input, GifCanvas& canvas, const GifViewOptions& options = {});

// A file read piece by piece through the input buffer, as the viewer shows a picture.
GifOutcome decode_gif_source(GifByteSource& source, GifCanvas& canvas, const GifViewOptions& options = {});

// A whole file's bytes, decoded as decode_gif_source decodes a file.
GifOutcome decode_gif_bytes(std::span<const uint8_t> file, GifCanvas& canvas, const GifViewOptions& options = {});

}  // namespace lumarex
