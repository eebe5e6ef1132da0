#include "platform/host/png_snapshot.h"

#include <png.h>

#include "platform/hardware/video_memory.h"

namespace pc {

bool write_png_rgb(const std::string& path, int width, int height, std::span<const uint8_t> rgb) {
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool write_screen_snapshot(const std::string& path) {
    const ScreenGeometry& g = screen_geometry();
    if (!g.graphics) return false;
    return write_png_rgb(path, g.width, g.height, screen_rgb());
}

}  // namespace pc
