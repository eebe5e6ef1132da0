// The one LZW decoder of formats/gif beside the two it replaced, measured in
// the same run on the same code streams: the viewer's way (its input buffer,
// its row writer, rows into a canvas that stores them) and packor's way (one
// row at a time from the sub-blocks). The old decoders are copies kept under
// bench/lzw_before/ for this alone. Medians of repeated runs, and their ratio
// (new time over old: below 1 is faster).
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/lzw_before/packor_lzw.h"
#include "bench/lzw_before/viewer_lzw.h"
#include "formats/byte_reader.h"
#include "formats/gif/lzw_decoder.h"
#include "tests/viewer/gif_corpus.h"
#include "viewer/gif_canvas.h"
#include "viewer/gif_decoder.h"
#include "viewer/gif_lzw.h"

namespace {

// Times pairs of LZW decoders over generated pictures that are encoded once and then kept in
// memory. Each of the four adapter functions takes a Stream and returns the decoded pixels,
// building its decoder, reader and output afresh on every call, so that set-up is part of what
// gets timed. The viewer pair pulls the bytes through MemorySource and gathers rows in a
// StoringCanvas, while the packor pair decodes row by row into a plain vector. compare first
// checks both results against the source pixels and takes times only when they match.
class StoringCanvas final : public lumarex::GifCanvas {
public:
    StoringCanvas(int width, int height) : width_(static_cast<size_t>(width)), screen_(width_ * height) {}
    void report_failure(std::string_view) override {}
    void prepare_image(uint16_t, uint16_t, bool) override {}
    void set_colour_table(std::span<const uint8_t>) override {}
    void reset_screen() override {}
    void load_dac(lumarex::PaletteChoice) override {}
    void fade_in() override {}
    void draw_row(uint16_t y, std::span<const uint8_t> indices) override {
        // Copies width_ bytes whatever the span's length, so the image must be started with the
        // canvas's own width.
        std::memcpy(screen_.data() + y * width_, indices.data(), width_);
    }
    // Equals the height given to the constructor, so the row writer does not report completion
    // before the last row is stored. The width must not be 0.
    uint32_t rows_shown() const override { return static_cast<uint32_t>(screen_.size() / width_); }
    void wait_ms(uint32_t) override {}
    bool take_key() override { return false; }
    const std::vector<uint8_t>& screen() const { return screen_; }

private:
    // Must stay declared before screen_: members are initialised in declaration order, and the
    // size of screen_ is worked out from width_.
    size_t width_;
    std::vector<uint8_t> screen_;
};

struct Stream {
    std::string name;
    int width;
    int height;
    int minimum_code_size;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> data;  // the minimum code size, the sub-blocks, the terminator
};

Stream stream(const char* name, int width, int height, bool photo) {
    // Minimum code size 8 gives literal codes 0 to 255 and 6 gives 0 to 63, matching the 256 and
    // 64 passed to the pixel generators below.
    Stream s{name, width, height, photo ? 8 : 6, {}, {}};
    s.pixels = photo ? gif_test::photo_pixels(width, height, 256, 3) : gif_test::flat_pixels(width, height, 64, 3);
    const std::vector<uint8_t> codes = gif_test::lzw_encode(s.pixels, s.minimum_code_size);
    s.data.push_back(static_cast<uint8_t>(s.minimum_code_size));
    // A sub-block's count is one byte, so it holds at most 255 bytes: 600 bytes of codes become
    // blocks of 255, 255 and 90.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - at);
        s.data.push_back(static_cast<uint8_t>(n));
        s.data.insert(s.data.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                      codes.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    s.data.push_back(0);
    return s;
}

class MemorySource final : public lumarex::GifByteSource {
public:
    // Keeps only a view, so the stream's data must outlive the source.
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t read(std::span<uint8_t> out) override {
        // At the end of the data this gives 0, which is what stops the input buffer's refill loop.
        const size_t n = std::min(out.size(), bytes_.size() - pos_);
        std::memcpy(out.data(), bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

std::vector<uint8_t> viewer_now(const Stream& s) {
    StoringCanvas canvas(s.width, s.height);
    MemorySource source(s.data);
    lumarex::GifInputBuffer input(source);
    input.fill_input_buffer();
    lumarex::GifRowWriter rows(canvas);
    // Not interlaced, because the pixels were encoded from top to bottom and the screen is
    // compared with them in that order. The casts limit width and height to 65535.
    rows.start_image(static_cast<uint16_t>(s.width), static_cast<uint16_t>(s.height), false, canvas.rows_shown());
    auto decoder = std::make_unique<lumarex::GifLzwDecoder>();
    decoder->decode_image_data(input, rows);
    return canvas.screen();
}

std::vector<uint8_t> viewer_then(const Stream& s) {
    StoringCanvas canvas(s.width, s.height);
    MemorySource source(s.data);
    viewer_before::GifInputBuffer input(source);
    input.fill_input_buffer();
    viewer_before::GifRowWriter rows(canvas);
    // Has to come before decoding: a new row writer counts as complete, so the decode loop would
    // end without drawing a pixel.
    rows.start_image(static_cast<uint16_t>(s.width), static_cast<uint16_t>(s.height), false, canvas.rows_shown());
    auto decoder = std::make_unique<viewer_before::GifLzwDecoder>();
    decoder->decode_image_data(input, rows);
    // Returns a copy of the screen, a cost that viewer_now bears as well.
    return canvas.screen();
}

class Mend final : public formats::gif::LzwFaultPolicy {
public:
    // Accepts every fault and carries on, leaving compare's pixel check to expose a bad decode.
    bool go_on(formats::gif::LzwFault) override { return true; }
};

std::vector<uint8_t> packor_now(const Stream& s) {
    std::vector<uint8_t> image(s.pixels.size());
    auto tables = std::make_unique<formats::gif::LzwTableStorage>();
    formats::gif::LzwDecoder decoder;
    decoder.use_tables(tables->tables());
    // Skips the first byte, the minimum code size, which goes to start() instead; the reader
    // begins at the first count byte.
    formats::MemoryReader in(std::span(s.data).subspan(1));
    decoder.start(s.minimum_code_size);
    Mend policy;
    // One decoder and one reader serve all the rows, since an LZW string may run across the end of
    // a row.
    for (int row = 0; row < s.height; ++row)
        decoder.decode(image.data() + static_cast<size_t>(row) * s.width, static_cast<size_t>(s.width), in, policy);
    return image;
}

std::vector<uint8_t> packor_then(const Stream& s) {
    std::vector<uint8_t> image(s.pixels.size());
    packor_before::GifReader reader;
    // The same skip as in packor_now: the code size travels in its own field.
    reader.data = std::span(s.data).subspan(1);
    reader.min_code_size = s.minimum_code_size;
    packor_before::lzw_allocate_tables(reader);
    packor_before::lzw_start(reader);
    for (int row = 0; row < s.height; ++row)
        packor_before::lzw_decode_row(reader, image.data() + static_cast<size_t>(row) * s.width,
                                      static_cast<unsigned>(s.width));
    return image;
}

template <typename Now, typename Before>
void compare(const char* way, const Stream& s, int runs, Now&& now, Before&& before) {
    // Both decoders run once here, outside the timings. A mismatch drops only this pair's figures;
    // the remaining comparisons still run.
    if (now(s) != s.pixels || before(s) != s.pixels) {
        std::printf("%s %s: a decoder gave other pixels\n", way, s.name.c_str());
        return;
    }
    std::vector<double> now_times, before_times;
    for (int run = 0; run < runs; ++run) {
        // Alternated, so that both see the same state of the machine.
        now_times.push_back(bench::time_ms([&] { now(s); }));
        before_times.push_back(bench::time_ms([&] { before(s); }));
    }
    const double a = bench::median(now_times), b = bench::median(before_times);
    // Millions of pixels over milliseconds, times 1000, gives Mpx/s: 4096x4096 is 16.78 Mpx, so 50
    // ms prints as about 335.5.
    const double megapixels = static_cast<double>(s.pixels.size()) / 1e6;
    std::printf("%-7s %-22s one decoder %8.2f ms (%6.1f Mpx/s)   before %8.2f ms (%6.1f Mpx/s)   ratio %.3f\n", way,
                s.name.c_str(), a, megapixels / a * 1000, b, megapixels / b * 1000, a / b);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    // Generated and encoded once, before any timing, and shared by both loops below.
    const std::vector<Stream> streams = {
        stream("photo 4096x4096", 4096, 4096, true),
        stream("flat 4096x4096", 4096, 4096, false),
        stream("photo 800x600", 800, 600, true),
        stream("flat 800x600", 800, 600, false),
    };
    std::printf("Medians of %d runs; ratio = one decoder / the decoder before it.\n", runs);
    for (const Stream& s : streams) compare("viewer", s, runs, viewer_now, viewer_then);
    for (const Stream& s : streams) compare("packor", s, runs, packor_now, packor_then);
    return 0;
}
