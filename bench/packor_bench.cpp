// packor's GIF reader feeding the JPEG compressor, beside two references on
// the same generated files in the same run: (a) the same RGB pixels compressed
// from memory by a direct library call with the same settings, and (b) the GIF
// library decoding the file, its indices mapped to RGB and compressed as in (a).
// (c) is packor's own sequence: the reader's rows straight into
// jpeg_write_scanlines. Every JPEG goes to the null device. Medians of repeated
// runs; the ratios c/b and c/a are the figures that matter.
//
// With "--peak FILE" the program converts FILE once the packor way and prints
// its peak resident memory; the main run starts it for straight pictures of
// 1024 and 16384 rows (and interlaced ones, which hold the whole picture).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

#include "bench/bench_support.h"
#include "convert/packor/gif_reader.h"
#include "tests/viewer/gif_corpus.h"

extern char** environ;

namespace {

// One compression object set up as packor sets it up: RGB in, the library's
// defaults for the colour space, quality 75, every table written.
class Compressor {
public:
    Compressor() {
        cinfo_.err = jpeg_std_error(&err_);
        err_.error_exit = bench::stop_on_library_error;
        jpeg_create_compress(&cinfo_);
    }
    ~Compressor() { jpeg_destroy_compress(&cinfo_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    j_compress_ptr get() { return &cinfo_; }

    void defaults() {
        cinfo_.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo_);
    }
    void start(JDIMENSION width, JDIMENSION height) {
        cinfo_.image_width = width;
        cinfo_.image_height = height;
        cinfo_.input_components = 3;
        cinfo_.in_color_space = JCS_RGB;
        settle();
    }
    // After the image description is known, as packor's second switch scan.
    void settle() {
        jpeg_default_colorspace(&cinfo_);
        jpeg_set_quality(&cinfo_, 75, FALSE);
        jpeg_stdio_dest(&cinfo_, null_.get());
        jpeg_start_compress(&cinfo_, TRUE);
    }

private:
    jpeg_compress_struct cinfo_{};
    jpeg_error_mgr err_{};
    bench::File null_ = bench::open_file("/dev/null", "wb");
};

// (a) the pixels already in memory.
void compress_from_memory(const std::vector<uint8_t>& rgb, int width, int height) {
    Compressor compressor;
    compressor.defaults();
    compressor.start(static_cast<JDIMENSION>(width), static_cast<JDIMENSION>(height));
    j_compress_ptr cinfo = compressor.get();
    const size_t stride = static_cast<size_t>(width) * 3;
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(rgb.data() + size_t{cinfo->next_scanline} * stride);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
}

struct Palette {
    uint8_t rgb[768] = {};
};

void apply(Palette& palette, const ColorMapObject* map) {
    if (!map) return;
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        palette.rgb[3 * i] = map->Colors[i].Red;
        palette.rgb[3 * i + 1] = map->Colors[i].Green;
        palette.rgb[3 * i + 2] = map->Colors[i].Blue;
    }
}

void map_row(const Palette& palette, const uint8_t* indices, uint8_t* rgb, int width) {
    for (int x = 0; x < width; ++x) std::memcpy(rgb + 3 * x, palette.rgb + 3 * indices[x], 3);
}

// The GIF library open at the first image's rows, with the colours the file
// sets up for it.
class GiflibImage {
public:
    explicit GiflibImage(const std::string& path) {
        int error = 0;
        gif_.reset(DGifOpenFileName(path.c_str(), &error));
        if (!gif_) throw std::runtime_error("giflib cannot open");
        apply(palette_, gif_->SColorMap);
        GifRecordType type;
        do {
            if (DGifGetRecordType(gif_.get(), &type) != GIF_OK) throw std::runtime_error("giflib record");
            if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* block = nullptr;
                DGifGetExtension(gif_.get(), &code, &block);
                while (block) DGifGetExtensionNext(gif_.get(), &block);
            }
        } while (type != IMAGE_DESC_RECORD_TYPE);
        if (DGifGetImageDesc(gif_.get()) != GIF_OK) throw std::runtime_error("giflib descriptor");
        apply(palette_, gif_->Image.ColorMap);
    }

    int width() const { return gif_->Image.Width; }
    int height() const { return gif_->Image.Height; }
    bool interlaced() const { return gif_->Image.Interlace; }
    void read_line(uint8_t* indices) {
        if (DGifGetLine(gif_.get(), indices, width()) != GIF_OK) throw std::runtime_error("giflib line");
    }
    void map(const uint8_t* indices, uint8_t* rgb) const { map_row(palette_, indices, rgb, width()); }

private:
    static void close(GifFileType* gif) {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif_{nullptr, close};
    Palette palette_;
};

// (b) the GIF library reads the file row by row (the whole picture first when
// it is interlaced); each row is mapped and compressed.
void giflib_then_compress(const std::string& path) {
    GiflibImage gif(path);
    const int width = gif.width();
    const int height = gif.height();
    Compressor compressor;
    compressor.defaults();
    compressor.start(static_cast<JDIMENSION>(width), static_cast<JDIMENSION>(height));
    j_compress_ptr cinfo = compressor.get();
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
    JSAMPROW row = rgb.data();
    if (!gif.interlaced()) {
        std::vector<uint8_t> indices(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y) {
            gif.read_line(indices.data());
            gif.map(indices.data(), rgb.data());
            jpeg_write_scanlines(cinfo, &row, 1);
        }
    } else {
        std::vector<uint8_t> picture(static_cast<size_t>(width) * static_cast<size_t>(height));
        const int first[4] = {0, 4, 2, 1};
        const int step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = first[pass]; y < height; y += step[pass])
                gif.read_line(picture.data() + static_cast<size_t>(y) * width);
        for (int y = 0; y < height; ++y) {
            gif.map(picture.data() + static_cast<size_t>(y) * width, rgb.data());
            jpeg_write_scanlines(cinfo, &row, 1);
        }
    }
    jpeg_finish_compress(cinfo);
}

// packor's reader begun on the open file, on a compression object set up as
// packor sets it up. The file is closed before the object is destroyed.
struct BegunReader {
    explicit BegunReader(const std::string& path) : input(bench::open_file(path, "rb")) {
        compressor.defaults();
        source = packor::gif_reader_create(compressor.get());
        source->input_file = input.get();
        source->begin_input(compressor.get(), source);
    }

    Compressor compressor;
    bench::File input;
    packor::PictureSource* source = nullptr;
};

// (c) packor's sequence: the reader's rows into the compressor.
void reader_then_compress(const std::string& path) {
    BegunReader reader(path);
    j_compress_ptr cinfo = reader.compressor.get();
    reader.compressor.settle();
    while (cinfo->next_scanline < cinfo->image_height) {
        const JDIMENSION rows = reader.source->read_rows(cinfo, reader.source);
        jpeg_write_scanlines(cinfo, reader.source->rows, rows);
    }
    reader.source->end_input(cinfo, reader.source);
    jpeg_finish_compress(cinfo);
}

// The decoders alone, their rows thrown away: the GIF library with its rows
// mapped to RGB, and the reader (which maps them itself).
void giflib_alone(const std::string& path) {
    GiflibImage gif(path);
    std::vector<uint8_t> indices(static_cast<size_t>(gif.width()));
    std::vector<uint8_t> rgb(static_cast<size_t>(gif.width()) * 3);
    for (int y = 0; y < gif.height(); ++y) {
        gif.read_line(indices.data());
        gif.map(indices.data(), rgb.data());
    }
}

void reader_alone(const std::string& path) {
    BegunReader reader(path);
    j_compress_ptr cinfo = reader.compressor.get();
    cinfo->mem->realize_virt_arrays(reinterpret_cast<j_common_ptr>(cinfo));
    for (JDIMENSION y = 0; y < cinfo->image_height; ++y) reader.source->read_rows(cinfo, reader.source);
    reader.source->end_input(cinfo, reader.source);
    jpeg_abort_compress(cinfo);
}

struct Picture {
    std::string path;
    std::vector<uint8_t> rgb;
    size_t bytes = 0;
};

Picture write_picture(const bench::ScratchDirectory& scratch, const std::string& name, int width, int height,
                      bool interlaced, bool keep_rgb) {
    gif_test::GifFile file = gif_test::single_image(width, height, 256, 256, 8, 1);
    const gif_test::GifImage& image = file.images[0];
    file.images[0].interlaced = interlaced;
    Picture picture;
    if (keep_rgb) {
        picture.rgb.resize(image.pixels.size() * 3);
        for (size_t i = 0; i < image.pixels.size(); ++i)
            std::memcpy(picture.rgb.data() + 3 * i, file.global_table.data() + 3 * size_t{image.pixels[i]}, 3);
    }
    const std::vector<uint8_t> bytes = gif_test::build_gif(file);
    picture.path = (scratch.path() / (name + ".gif")).string();
    picture.bytes = bytes.size();
    bench::write_file(picture.path, bytes);
    return picture;
}

void compare(const bench::ScratchDirectory& scratch, const char* name, int width, int height, bool interlaced) {
    const Picture picture = write_picture(scratch, name, width, height, interlaced, true);
    auto direct = [&] { compress_from_memory(picture.rgb, width, height); };
    auto giflib = [&] { giflib_then_compress(picture.path); };
    auto ours = [&] { reader_then_compress(picture.path); };
    direct();
    giflib();
    ours();
    auto giflib_decode = [&] { giflib_alone(picture.path); };
    auto reader_decode = [&] { reader_alone(picture.path); };
    std::vector<double> a, b, c, d, e;
    for (int run = 0; run < 7; ++run) {
        a.push_back(bench::time_ms(direct));
        b.push_back(bench::time_ms(giflib));
        c.push_back(bench::time_ms(ours));
        if (!interlaced) {
            d.push_back(bench::time_ms(giflib_decode));
            e.push_back(bench::time_ms(reader_decode));
        }
    }
    const double ta = bench::median(a);
    const double tb = bench::median(b);
    const double tc = bench::median(c);
    std::printf("%-16s %5dx%-5d %9zu bytes  (a) memory %7.1f ms  (b) giflib+a %7.1f ms  (c) packor reader %7.1f ms  "
                "c/b %.3f  c/a %.3f\n",
                name, width, height, picture.bytes, ta, tb, tc, tc / tb, tc / ta);
    if (!interlaced)
        std::printf("%-16s decoding alone: giflib with RGB mapping %7.1f ms, the reader %7.1f ms, reader/giflib %.3f\n",
                    "", bench::median(d), bench::median(e), bench::median(e) / bench::median(d));
    std::remove(picture.path.c_str());
}

long peak_kilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void peak(const bench::ScratchDirectory& scratch, const char* name, int width, int height, bool interlaced) {
    const Picture picture = write_picture(scratch, name, width, height, interlaced, false);
    // The child measures itself: nothing of the parent's pictures is in it.
    const char* self = "/proc/self/exe";
    std::vector<std::string> words = {self, "--peak", picture.path};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    std::fflush(stdout);
    if (posix_spawn(&child, self, nullptr, nullptr, argv.data(), environ) != 0) throw std::runtime_error("spawn");
    int status = 0;
    waitpid(child, &status, 0);
    std::remove(picture.path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) {
            const long before = peak_kilobytes();
            reader_then_compress(argv[2]);
            std::printf("peak memory of %s: %ld kB (%ld kB before the conversion)\n", argv[2], peak_kilobytes(),
                        before);
            return 0;
        }
        const bench::ScratchDirectory scratch("packor_bench");
        compare(scratch, "photographic", 4096, 4096, false);
        compare(scratch, "photo interlaced", 4096, 4096, true);
        peak(scratch, "straight_1024", 1024, 1024, false);
        peak(scratch, "straight_16384", 1024, 16384, false);
        peak(scratch, "interlaced_1024", 1024, 1024, true);
        peak(scratch, "interlaced_16384", 1024, 16384, true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "packor_bench: %s\n", e.what());
        return 1;
    } catch (const bench::LibraryStopped&) {
        return 1;
    }
    return 0;
}
