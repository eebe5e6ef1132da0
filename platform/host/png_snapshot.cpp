#include "platform/host/png_snapshot.h"

#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/hardware/video_memory.h"
#include "platform/host/screen_snapshot.h"
#include "platform/host/shared_library.h"

namespace pc {

namespace {

// The library's functions this file uses, found at the first snapshot
// (shared_library.h); the types are its header's own.
struct Png {
    SharedLibrary library{"libpng16.so.16"};
    PICTRA_LIBRARY_FUNCTION(png_create_write_struct);
    PICTRA_LIBRARY_FUNCTION(png_create_info_struct);
    PICTRA_LIBRARY_FUNCTION(png_destroy_write_struct);
    PICTRA_LIBRARY_FUNCTION(png_set_longjmp_fn);
    PICTRA_LIBRARY_FUNCTION(png_longjmp);
    PICTRA_LIBRARY_FUNCTION(png_init_io);
    PICTRA_LIBRARY_FUNCTION(png_set_IHDR);
    PICTRA_LIBRARY_FUNCTION(png_set_compression_level);
    PICTRA_LIBRARY_FUNCTION(png_set_filter);
    PICTRA_LIBRARY_FUNCTION(png_write_info);
    PICTRA_LIBRARY_FUNCTION(png_write_row);
    PICTRA_LIBRARY_FUNCTION(png_write_end);

};

// Loaded once, at the first snapshot, and kept for the run.
Png& png_library() {
    static Png loaded;
    return loaded;
}

// zlib's fastest level: a snapshot is written at every end of a graphics mode,
// in every test that looks at the screen, and read back at most once.
constexpr int fastest_level = 1;

[[noreturn]] void stop_writing(png_structp png, png_const_charp) {
    png_library().png_longjmp(png, 1);
    std::abort();  // the jump never comes back; a pointer to it cannot say so
}
// The library's warnings would reach the terminal raw, under the picture.
void ignore_warning(png_structp, png_const_charp) {}

// libpng reports a failure by a long jump back here: nothing in this frame may
// need its destructor run, so the file stays with the caller.
bool write_rows(std::FILE* file, int width, int height, const uint8_t* rgb) {
    Png& lib = png_library();
    if (!lib.library.usable()) return false;
    png_structp png = lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stop_writing, ignore_warning);
    if (!png) return false;
    png_infop info = lib.png_create_info_struct(png);
    if (!info) {
        lib.png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(*lib.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        lib.png_destroy_write_struct(&png, &info);
        return false;
    }
    lib.png_init_io(png, file);
    lib.png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib.png_set_compression_level(png, fastest_level);
    // A screen holds palette colours, which filters predict badly: no filter
    // writes it faster and smaller than trying all five on every row.
    lib.png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    lib.png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 3;
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) lib.png_write_row(png, rgb + y * stride);
    lib.png_write_end(png, nullptr);
    lib.png_destroy_write_struct(&png, &info);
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
