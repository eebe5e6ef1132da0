// Decoding throughput of the viewer's GIF decoder beside the GIF library, on
// the same generated files in the same run: a photographic and a flat
// picture, large and at 800x600. The decoder draws into a canvas that stores every row, as a screen
// would; the library slurps the whole file into memory. Medians of repeated runs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "tests/viewer/gif_corpus.h"
#include "tests/viewer/gif_reference.h"
#include "viewer/gif_canvas.h"
#include "viewer/gif_decoder.h"

namespace {

class StoringCanvas final : public lumarex::GifCanvas {
public:
    StoringCanvas(int width, int height) : width_(width), screen_(static_cast<size_t>(width) * height) {}
    void report_failure(std::string_view) override {}
    void prepare_image(uint16_t, uint16_t, bool) override {}
    void set_colour_table(std::span<const uint8_t>) override {}
    void reset_screen() override {}
    void load_dac(lumarex::PaletteChoice) override {}
    void fade_in() override {}
    void draw_row(uint16_t y, std::span<const uint8_t> indices) override {
        const size_t offset = static_cast<size_t>(y) * width_;
        if (offset >= screen_.size()) return;
        std::memcpy(screen_.data() + offset, indices.data(), std::min<size_t>(indices.size(), width_));
    }
    void wait_ms(uint32_t) override {}
    bool take_key() override { return false; }
    uint8_t sample() const { return screen_[screen_.size() / 2]; }

private:
    size_t width_;
    std::vector<uint8_t> screen_;
};

void compare(const char* name, int width, int height, bool photo) {
    const int colours = photo ? 256 : 64;
    const std::vector<uint8_t> bytes =
        gif_test::build_gif(gif_test::single_image(width, height, colours, colours, photo ? 8 : 6, 1, photo));

    StoringCanvas canvas(width, height);
    unsigned sink = 0;
    auto decode_ours = [&] {
        lumarex::decode_gif_bytes(bytes, canvas);
        sink += canvas.sample();
    };
    auto decode_library = [&] { sink += static_cast<unsigned>(gif_test::library_pixel_count(bytes)); };
    // Warm both, then alternate so that both see the same state of the machine.
    decode_ours();
    decode_library();
    std::vector<double> ours_times;
    std::vector<double> library_times;
    for (int run = 0; run < 25; ++run) {
        ours_times.push_back(bench::time_ms(decode_ours));
        library_times.push_back(bench::time_ms(decode_library));
    }
    const double ours = bench::median(ours_times);
    const double library = bench::median(library_times);
    const double megapixels = double(width) * height / 1e6;
    std::printf("%-14s %5dx%-5d %8zu bytes  decode_gif_file %7.2f ms (%6.1f Mpx/s)  library %7.2f ms (%6.1f Mpx/s)  "
                "library/ours %.2f   [%u]\n",
                name, width, height, bytes.size(), ours, megapixels / ours * 1000, library,
                megapixels / library * 1000, library / ours, sink & 1);
}

}  // namespace

int main() {
    compare("photographic", 1600, 1200, true);
    compare("flat", 1600, 1200, false);
    compare("photographic", 800, 600, true);
    compare("flat", 800, 600, false);
    return 0;
}
