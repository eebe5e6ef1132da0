#include "platform/host/png_snapshot.h"

#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "platform/hardware/video_memory.h"
#include "platform/host/screen_snapshot.h"

namespace pc {

namespace {

// zlib's fastest level: a snapshot is written at every end of a graphics mode,
// in every test that looks at the screen, and read back at most once.
constexpr int fastest_level = 1;

[[noreturn]] void stop_writing(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// The library's warnings would reach the terminal raw, under the picture.
void ignore_warning(png_structp, png_const_charp) {}

// libpng reports a failure by a long jump back here: nothing in this frame may
// need its destructor run, so the file stays with the caller.
bool write_rows(std::FILE* file, int width, int height, const uint8_t* rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stop_writing, ignore_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, fastest_level);
    // A screen holds palette colours, which filters predict badly: no filter
    // writes it faster and smaller than trying all five on every row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 3;
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) png_write_row(png, rgb + y * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png_rgb(const std::string& path, int width, int height, std::span<const uint8_t> rgb) {
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    struct stat opened {};
    const bool regular = fstat(fileno(file.get()), &opened) == 0 && S_ISREG(opened.st_mode);
    bool ok = write_rows(file.get(), width, height, rgb.data());
    ok = std::fflush(file.get()) == 0 && ok;
    ok = std::fclose(file.release()) == 0 && ok;
    // No half-written picture is left behind to be taken for a snapshot; but
    // a path that names a device (or a link to one) is not ours to remove.
    if (!ok && regular) std::remove(path.c_str());
    return ok;
}

bool write_screen_snapshot(const std::string& path) {
    const ScreenGeometry& g = screen_geometry();
    if (!g.graphics) return false;
    return write_png_rgb(path, g.width, g.height, screen_rgb());
}

void install_png_snapshots() { install_snapshot_writer(write_screen_snapshot); }

}  // namespace pc
