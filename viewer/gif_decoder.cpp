/*
 * Decodes a GIF from a byte source onto a canvas. The header, the block walker, the colour tables
 * and the LZW decoder read in turn from one input buffer, so each has to leave it exactly where
 * the next one starts. For an image, FileDecoder prepares the canvas, starts the row writer and
 * loads the colours; the LZW decoder then supplies the pixels, and the row writer hands full rows
 * to the canvas in plain or interlaced order. The buffer must be filled once before
 * decode_gif_file, which decode_gif_source does itself.
 */
#include "viewer/gif_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "viewer/gif_lzw.h"

namespace lumarex {

size_t MemoryByteSource::read(std::span<uint8_t> out) {
    // At the end n is 0, which refill_input_buffer takes as the end of the data.
    const size_t n = std::min(out.size(), bytes_.size() - pos_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, out.begin());
    pos_ += n;
    return n;
}

void GifInputBuffer::fill_input_buffer() {
    pos_ = 0;
    valid_ = 0;
    overran_ = false;
    refill_input_buffer();
}

void GifInputBuffer::refill_input_buffer() {
    // This has to be noted before pos_ goes back to 0 below, which wipes out the only trace of
    // reading past the end.
    if (pos_ > valid_) overran_ = true;
    const int kept = available();
    // Unread bytes move to the front and new ones follow them: with pos_ 90 and valid_ 100, ten
    // bytes stay and the source fills from index 10.
    std::copy_n(buffer_.begin() + pos_, kept, buffer_.begin());
    int filled = kept;
    // A source may deliver less than asked before its end: ask until it gives nothing.
    while (filled < capacity) {
        const size_t got = source_.read(std::span<uint8_t>(buffer_).subspan(static_cast<size_t>(filled)));
        if (got == 0) break;
        filled += static_cast<int>(got);
    }
    // Whatever reads past the end of the data meets zeros, not bytes left from an earlier fill.
    std::fill(buffer_.begin() + filled, buffer_.end(), uint8_t{0});
    valid_ = filled;
    pos_ = 0;
    budget_ = capacity;
}

// May give fewer than n bytes, as it hands out only what the buffer holds; for n above 0 an empty
// span means the end of the data. The span points into the buffer, so it must be used before the
// next refill moves the contents.
std::span<const uint8_t> GifInputBuffer::take(size_t n) {
    if (budget_ <= 0) refill_input_buffer();
    const size_t k = std::min(n, static_cast<size_t>(available()));
    const std::span<const uint8_t> bytes(buffer_.data() + pos_, k);
    pos_ += static_cast<int>(k);
    budget_ -= static_cast<int>(k);
    return bytes;
}

size_t GifInputBuffer::read(std::span<uint8_t> out) {
    size_t got = 0;
    while (got < out.size()) {
        const std::span<const uint8_t> bytes = take(out.size() - got);
        if (bytes.empty()) break;
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(got));
        got += bytes.size();
    }
    return got;
}

uint64_t GifInputBuffer::skip(uint64_t n) {
    uint64_t done = 0;
    while (done < n) {
        // The step is capped before the cast, so a 64-bit n cannot be cut off where size_t is
        // narrower.
        const size_t step = static_cast<size_t>(std::min<uint64_t>(n - done, capacity));
        const size_t k = take(step).size();
        if (k == 0) break;
        done += k;
    }
    return done;
}

namespace {
// Indexed by pass 1 to 4; entry 0 is never used. With height 10 the rows come as 0, 8, then 4,
// then 2, 6, then 1, 3, 5, 7, 9.
constexpr uint32_t pass_first_row[5] = {0, 0, 4, 2, 1};
constexpr uint32_t pass_step[5] = {0, 8, 8, 4, 2};
}  // namespace

void GifRowOrder::start(uint16_t height, bool interlaced) {
    height_ = height;
    interlaced_ = interlaced;
    pass_ = 1;
    y_ = 0;
}

void GifRowOrder::advance() {
    if (done()) return;
    if (!interlaced_) {
        ++y_;
        return;
    }
    y_ += pass_step[pass_];
    // A low image can leave whole passes empty, hence a loop: with height 2, row 0 is followed by
    // passes 2 and 3, which would start at rows 4 and 2, and only pass 4 gives row 1.
    while (y_ >= height_ && pass_ < 4) {
        ++pass_;
        y_ = pass_first_row[pass_];
    }
}

// Within a pass rows only go down the screen, so the present row and the starts of later passes
// decide. With height 480 and limit 200, row 202 in pass 3 gives false because pass 4 starts at
// row 1; row 201 in pass 4 gives true.
bool GifRowOrder::none_left_above(uint32_t limit) const {
    const uint32_t end = std::min(height_, limit);
    if (y_ < end) return false;
    if (!interlaced_) return true;
    // A later pass starts again near the top, between the rows of the earlier ones.
    for (int pass = pass_ + 1; pass <= 4; ++pass)
        if (pass_first_row[pass] < end) return false;
    return true;
}

void GifRowWriter::start_image(uint16_t width, uint16_t height, bool interlaced, uint32_t rows_shown) {
    // Grows only: a file of many images allocates once for its widest.
    if (row_.size() < width) row_.resize(width);
    width_ = width;
    filled_ = 0;
    rows_shown_ = rows_shown;
    order_.start(height, interlaced);
    // An image without pixels is complete at once: width 0 is tested here, and with height 0 no
    // row lies above the limit.
    complete_ = width_ == 0 || order_.none_left_above(rows_shown_);
}

void GifRowWriter::flush_row() {
    // Rows beyond the image's height are dropped, but filled_ still returns to 0 so that the next
    // pixels start at the front of row_.
    if (!order_.done()) {
        canvas_.draw_row(order_.row(), std::span<const uint8_t>(row_.data(), width_));
        order_.advance();
        complete_ = order_.none_left_above(rows_shown_);
    }
    filled_ = 0;
}

namespace {

namespace gif = formats::gif;

// Disposal methods 2 and 3 (restore to background, restore previous) both
// clear the screen: the viewer keeps no copy of what was under an image.
constexpr uint8_t disposal_clears = 0x08;

// The viewer shows what it can: a stray byte between blocks is passed over.
class PassOverStrays final : public gif::WalkPolicy {
public:
    bool stray_byte(uint8_t) override { return true; }
};

uint16_t read_word(GifInputBuffer& input) {
    const uint16_t low = input.read_byte();
    const uint16_t high = input.read_byte();
    return static_cast<uint16_t>(low | (high << 8));
}

// Reads a colour table of 2^(size bits + 1) entries into the canvas's palette.
void read_colour_table(GifInputBuffer& input, GifCanvas& canvas, uint8_t flags) {
    std::array<uint8_t, 3 * 256> rgb{};
    const size_t bytes = 3 * gif::colour_table_entries(flags);
    for (size_t i = 0; i < bytes; ++i) rgb[i] = input.read_byte();
    canvas.set_colour_table(std::span<const uint8_t>(rgb.data(), bytes));
}

// The defaults mean disposal method 1 and no delay, so a file without a graphic control block
// neither clears the screen nor waits.
struct GraphicControl {
    uint8_t packed = 4;
    uint32_t delay_ms = 0;  // wide enough for the largest delay, 655350 ms
};

class FileDecoder {
public:
    FileDecoder(GifInputBuffer& input, GifCanvas& canvas, const GifViewOptions& options)
        : input_(input), canvas_(canvas), options_(options), rows_(canvas) {}

    GifOutcome run();

private:
    void read_graphic_control();
    // Returns true when a key ended the showing.
    bool show_image();

    GifInputBuffer& input_;
    GifCanvas& canvas_;
    const GifViewOptions& options_;
    PassOverStrays policy_;
    // Members are initialised in the order of their declaration, so input_ and policy_ must stand
    // above the walker that is built from them.
    gif::BlockWalker walker_{input_, policy_};
    GifRowWriter rows_;
    std::unique_ptr<GifLzwDecoder> lzw_ = std::make_unique<GifLzwDecoder>();
    GraphicControl control_;
    bool first_image_ = true;
};

GifOutcome FileDecoder::run() {
    std::array<uint8_t, gif::signature_bytes + gif::screen_descriptor_bytes> header{};
    for (uint8_t& b : header) b = input_.read_byte();
    // Only the three letters count; the version behind them is not looked at.
    if (header[0] != 'G' || header[1] != 'I' || header[2] != 'F') {
        canvas_.report_failure(not_gif_message);
        return GifOutcome::failed;
    }
    // Six signature bytes and two words for width and height come before the flags, which puts
    // them at index 10.
    const uint8_t flags = header[10];
    if ((flags & gif::colour_table_present) == 0) {
        canvas_.report_failure(no_colour_table_message);
        return GifOutcome::failed;
    }
    read_colour_table(input_, canvas_, flags);

    for (;;) {
        const gif::Block block = walker_.next_block();
        switch (block.kind) {
        case gif::Block::Kind::extension:
            if (block.byte == gif::label_byte(gif::ExtensionLabel::graphic_control)) {
                read_graphic_control();
            } else {
                walker_.skip_extension();
            }
            break;
        case gif::Block::Kind::image:
            if (show_image()) return GifOutcome::key_pressed;
            break;
        case gif::Block::Kind::trailer:
            return GifOutcome::trailer;
        case gif::Block::Kind::end:
        case gif::Block::Kind::refused:
            return GifOutcome::file_ended;
        }
    }
}

void FileDecoder::read_graphic_control() {
    input_.read_byte();  // block size
    const uint8_t packed = input_.read_byte();
    const uint16_t delay = read_word(input_);
    input_.read_byte();  // transparent colour: the viewer draws every pixel
    input_.read_byte();  // block terminator
    // Values cut short by the end of the file are not taken over; the earlier control stays.
    if (input_.ended()) return;
    control_.packed = packed;
    control_.delay_ms = uint32_t{delay} * 10;
}

bool FileDecoder::show_image() {
    std::array<uint8_t, gif::image_descriptor_bytes> descriptor{};
    for (uint8_t& b : descriptor) b = input_.read_byte();
    const uint16_t width = gif::little_endian_word(&descriptor[4]);
    const uint16_t height = gif::little_endian_word(&descriptor[6]);
    const uint8_t flags = descriptor[8];
    // Leaves before the canvas is touched. False only says that no key ended the showing, so run()
    // goes on to the next block.
    if (input_.ended()) return false;

    canvas_.prepare_image(width, height, first_image_);
    first_image_ = false;
    // rows_shown depends on the video mode, so it is asked only after prepare_image.
    rows_.start_image(width, height, (flags & gif::image_interlaced) != 0, canvas_.rows_shown());
    if (flags & gif::colour_table_present) {
        read_colour_table(input_, canvas_, flags);
        if (input_.ended()) return false;
    }
    // Method 2 sets 08h and method 3 sets 0Ch in packed, so this bit catches both; method 1, 04h,
    // passes.
    if (control_.packed & disposal_clears) canvas_.reset_screen();
    // Comes after reset_screen, because setting a video mode loads default colours. With a fade
    // the picture is drawn with the current palette, whose entries set_colour_table made black,
    // and stays unseen until fade_in.
    canvas_.load_dac(options_.fade ? PaletteChoice::current : PaletteChoice::target);

    lzw_->decode_image_data(input_, rows_);

    if (options_.fade) canvas_.fade_in();
    if (control_.delay_ms != 0) canvas_.wait_ms(control_.delay_ms);
    // A key that cut the delay short is still waiting and is consumed here.
    return canvas_.take_key();
}

}  // namespace

GifOutcome decode_gif_file(GifInputBuffer& input, GifCanvas& canvas, const GifViewOptions& options) {
    FileDecoder decoder(input, canvas, options);
    return decoder.run();
}

GifOutcome decode_gif_source(GifByteSource& source, GifCanvas& canvas, const GifViewOptions& options) {
    GifInputBuffer input(source);
    input.fill_input_buffer();
    return decode_gif_file(input, canvas, options);
}

GifOutcome decode_gif_bytes(std::span<const uint8_t> file, GifCanvas& canvas, const GifViewOptions& options) {
    MemoryByteSource source(file);
    return decode_gif_source(source, canvas, options);
}

}  // namespace lumarex
