// Decoding throughput of the viewer's GIF decoder beside the GIF library, on
// the same generated files in the same run: a photographic and a flat
// picture, large and at 800x600. The decoder draws into a canvas that stores every row, as a screen
// would; the library slurps the whole file into memory. Medians of repeated runs.
//
// Then the picture as the viewer shows it: the decoder drawing through the
// adapter canvas of an emulated VESA card in the 800x600 mode, for pictures
// that fit that screen and for 4096x4096 ones, beside the library's decode of
// the same file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "platform/machine.h"
#include "tests/viewer/gif_corpus.h"
#include "tests/viewer/gif_reference.h"
#include "viewer/gif_canvas.h"
#include "viewer/adapter_canvas.h"
#include "viewer/gif_decoder.h"
#include "viewer/video_modes.h"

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
    uint32_t rows_shown() const override { return static_cast<uint32_t>(screen_.size() / width_); }
    void wait_ms(uint32_t) override {}
    bool take_key() override { return false; }
    uint8_t sample() const { return screen_[screen_.size() / 2]; }

private:
    size_t width_;
    std::vector<uint8_t> screen_;
};

std::vector<uint8_t> picture(int width, int height, bool photo, bool interlaced = false) {
    const int colours = photo ? 256 : 64;
    gif_test::GifFile file = gif_test::single_image(width, height, colours, colours, photo ? 8 : 6, 1, photo);
    file.images[0].interlaced = interlaced;
    return gif_test::build_gif(file);
}

struct Medians {
    double ours = 0;
    double library = 0;
};

// Warms both, then alternates them so that both see the same state of the machine.
template <typename Ours, typename Library>
Medians time_both(int runs, Ours&& ours, Library&& library) {
    ours();
    library();
    std::vector<double> ours_times;
    std::vector<double> library_times;
    for (int run = 0; run < runs; ++run) {
        ours_times.push_back(bench::time_ms(ours));
        library_times.push_back(bench::time_ms(library));
    }
    return {bench::median(ours_times), bench::median(library_times)};
}

void compare(const char* name, int width, int height, bool photo) {
    const std::vector<uint8_t> bytes = picture(width, height, photo);
    StoringCanvas canvas(width, height);
    unsigned sink = 0;
    const auto [ours, library] = time_both(
        25,
        [&] {
            lumarex::decode_gif_bytes(bytes, canvas);
            sink += canvas.sample();
        },
        [&] { sink += static_cast<unsigned>(gif_test::library_pixel_count(bytes)); });
    const double megapixels = double(width) * height / 1e6;
    std::printf("%-14s %5dx%-5d %8zu bytes  decode_gif_file %7.2f ms (%6.1f Mpx/s)  library %7.2f ms (%6.1f Mpx/s)  "
                "library/ours %.2f   [%u]\n",
                name, width, height, bytes.size(), ours, megapixels / ours * 1000, library,
                megapixels / library * 1000, library / ours, sink & 1);
}

// The file shown as the viewer shows it on the 800x600 screen of the booted machine.
void compare_shown(const char* name, int width, int height, bool photo, bool interlaced = false) {
    const std::vector<uint8_t> bytes = picture(width, height, photo, interlaced);
    lumarex::AdapterCanvas canvas(lumarex::modes::vesa_800);
    unsigned sink = 0;
    const auto [ours, library] = time_both(
        height > 1000 ? 11 : 25,
        [&] { sink += static_cast<unsigned>(lumarex::decode_gif_bytes(bytes, canvas)); },
        [&] { sink += static_cast<unsigned>(gif_test::library_pixel_count(bytes)); });
    std::printf("shown 800x600 %-14s %5dx%-5d %-10s viewer %7.2f ms  library %7.2f ms  library/viewer %.2f   [%u]\n",
                name, width, height, interlaced ? "interlaced" : "", ours, library, library / ours, sink & 1);
}

}  // namespace

int main() {
    compare("photographic", 1600, 1200, true);
    compare("flat", 1600, 1200, false);
    compare("photographic", 800, 600, true);
    compare("flat", 800, 600, false);

    pc::BootOptions options;
    options.headless = true;
    options.profile = "adapter=vesa,clock=virtual";
    if (pc::boot(std::move(options)) != 0) return 1;
    compare_shown("photographic", 800, 600, true);
    compare_shown("flat", 800, 600, false);
    compare_shown("photographic", 4096, 4096, true);
    compare_shown("flat", 4096, 4096, false);
    compare_shown("photographic", 4096, 4096, true, true);
    pc::shutdown();
    return 0;
}
