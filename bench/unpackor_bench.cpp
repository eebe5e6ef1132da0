// unpackor's path beside the library alone, on the same large photographic
// JPEG made here, in the same run: (a) the library's own decode and two-pass
// quantization of the file with nothing written, the limit; (b) unpackor's
// sequence: the same decode and quantization, every row handed to our GIF
// writer, the GIF written to a file. Medians of alternating runs; the ratio
// b/a is the figure that matters (goal: within 1.1).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

#include "bench/bench_support.h"
#include "convert/unpackor/gif_writer.h"
#include "convert/unpackor/lzw_coding_thread.h"

namespace {

using bench::File;
using bench::open_file;

// Smooth shading, edges and grain, as in a photograph: the quantizer has to
// work for its colours and the LZW coder finds few long strings.
void write_photo_jpeg(const std::filesystem::path& path, int width, int height) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    // jpeg_std_error installs an exit that ends the process; it is replaced before
    // jpeg_create_compress, the first call that could raise an error.
    err.error_exit = bench::stop_on_library_error;
    jpeg_create_compress(&cinfo);
    File out = open_file(path, "wb");
    jpeg_stdio_dest(&cinfo, out.get());
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that must already be set. They also load
    // the quantization tables, so the quality has to come after them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    // The seed is fixed, so a given size yields the same picture in each run. It must not be zero:
    // the xorshift steps below would then stay at zero.
    std::uint32_t noise = 2463534242u;
    while (cinfo.next_scanline < cinfo.image_height) {
        const double y = cinfo.next_scanline;
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // The low five bits give 0 to 31, so grain runs from -16 to 15. All three channels of
            // a pixel get the same value, which varies brightness rather than hue.
            const double grain = static_cast<double>(noise & 31) - 16.0;
            const double sky = 0.5 + 0.5 * std::sin(x / 311.0 + y / 517.0);
            const double hills = 0.5 + 0.5 * std::sin(x / 97.0) * std::cos(y / 131.0);
            // Integer division cuts the picture into blocks of 300 by 260, and every third
            // diagonal of blocks is an object. At x 650, y 300 the sum is 2 + 1 = 3, an object; at
            // x 0, y 300 it is 1, background.
            const bool object = ((x / 300 + static_cast<int>(y) / 260) % 3) == 0;
            const double r = (object ? 200 : 90) * sky + 40 * hills + grain;
            const double g = 160 * hills + 50 * sky + grain;
            const double b = (object ? 60 : 210) * sky + 30 * hills + grain;
            JSAMPLE* p = &row[static_cast<size_t>(x) * 3];
            // The sums peak at 255 (for red 200 + 40 + 15), but where sky and hills are near zero
            // the grain can pull them down towards -16, which an unsigned sample cannot hold.
            p[0] = static_cast<JSAMPLE>(std::clamp(r, 0.0, 255.0));
            p[1] = static_cast<JSAMPLE>(std::clamp(g, 0.0, 255.0));
            p[2] = static_cast<JSAMPLE>(std::clamp(b, 0.0, 255.0));
        }
        JSAMPROW pointer = row.data();
        // Advances next_scanline, which both ends the loop and supplies y for the next row.
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    // Writes out what is still buffered and the end marker, so it must run while the file is open.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

// Owns a decompression object whose header has been read, leaving the caller to set parameters and
// start. The input stream stays the caller's and must remain open while rows are read. Copying is
// deleted because cinfo points to the err of the same object.
class Decompressor {
public:
    explicit Decompressor(FILE* input) {
        cinfo.err = jpeg_std_error(&err);
        err.error_exit = bench::stop_on_library_error;
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, input);
        // Reading the header also fills in default decompression parameters, so a caller's own
        // settings have to follow construction. TRUE makes a file with tables but no image an
        // error.
        jpeg_read_header(&cinfo, TRUE);
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
};

// (a): decode and two-pass quantization, rows dropped.
unsigned library_only(const std::filesystem::path& jpeg) {
    File in = open_file(jpeg, "rb");
    Decompressor d(in.get());
    // Two-pass quantization is the library's default once colours are quantized, so this one flag
    // is enough.
    d.cinfo.quantize_colors = TRUE;
    // With two-pass quantization this call already decodes the whole picture to choose the
    // colours; the loop below only receives the mapped rows.
    jpeg_start_decompress(&d.cinfo);
    // A quantized pixel is one colour map index, so a row takes output_width samples and not three
    // times as many.
    std::vector<JSAMPLE> row(d.cinfo.output_width);
    unsigned sum = 0;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW pointer = row.data();
        jpeg_read_scanlines(&d.cinfo, &pointer, 1);
        // One sample from each row makes the returned value depend on the decoded picture.
        sum += row[row.size() / 2];
    }
    jpeg_finish_decompress(&d.cinfo);
    return sum;
}

// (b): unpackor's sequence with the GIF writer.
unsigned unpackor_path(const std::filesystem::path& jpeg, const std::filesystem::path& gif) {
    File in = open_file(jpeg, "rb");
    File out = open_file(gif, "wb");
    Decompressor d(in.get());
    unpackor::LzwCodingThread coding;
    // The writer receives cinfo after the header is read and before decompression starts, while
    // parameters may still be changed.
    unpackor::PictureSink* sink = unpackor::gif_writer_create(&d.cinfo, coding);
    sink->output_file = out.get();
    jpeg_start_decompress(&d.cinfo);
    (*sink->begin_output)(&d.cinfo, sink);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        // The library may deliver fewer rows than row_count, so the count it returns is what goes
        // to the writer.
        const JDIMENSION rows = jpeg_read_scanlines(&d.cinfo, sink->rows, sink->row_count);
        (*sink->write_rows)(&d.cinfo, sink, rows);
    }
    (*sink->end_output)(&d.cinfo, sink);
    jpeg_finish_decompress(&d.cinfo);
    // The file was opened empty and is still open here, so the position is the size of the GIF
    // written.
    return static_cast<unsigned>(std::ftell(out.get()));
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc > 1 ? std::atoi(argv[1]) : 4096;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bench::ScratchDirectory dir("unpackor_bench");
    int status = 0;
    try {
        const auto jpeg = dir.path() / "photo.jpg";
        const auto gif = dir.path() / "photo.gif";
        write_photo_jpeg(jpeg, size, size);
        unsigned sink = library_only(jpeg) + unpackor_path(jpeg, gif);  // warm both
        std::vector<double> library, ours;
        for (int i = 0; i < runs; ++i) {
            library.push_back(bench::time_ms([&] { sink += library_only(jpeg); }));
            ours.push_back(bench::time_ms([&] { sink += unpackor_path(jpeg, gif); }));
        }
        const double a = bench::median(library), b = bench::median(ours);
        std::printf("unpackor %dx%d photographic JPEG (%ju bytes, GIF %ju bytes), medians of %d runs:\n", size, size,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(jpeg)),
                    static_cast<std::uintmax_t>(std::filesystem::file_size(gif)), runs);
        std::printf("  (a) library decode + two-pass quantization, nothing written: %8.1f ms\n", a);
        std::printf("  (b) unpackor: the same + GIF writer to a file:               %8.1f ms\n", b);
        // With a = 200 ms and b = 212 ms the ratio prints as 1.060. Printing the low bit of sink
        // puts the results of the timed calls to use.
        std::printf("  ratio b/a: %.3f (goal: at most 1.1)   [%u]\n", b / a, sink & 1u);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unpackor_bench: %s\n", e.what());
        status = 1;
    } catch (const bench::LibraryStopped&) {
        status = 1;
    }
    return status;
}
