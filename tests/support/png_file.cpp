/*
 * Decodes a PNG with libpng's simplified interface in two steps: the first reads the header, from
 * which the buffer is sized, and the second fills in the pixels.
 */
#include "tests/support/png_file.h"

#include <png.h>

namespace testing_support {

std::optional<PngPicture> read_png(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Must be set before PNG_IMAGE_SIZE, which depends on it: 4 by 2 pixels in RGB take 24 bytes.
    image.format = PNG_FORMAT_RGB;
    PngPicture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return p;
}

}  // namespace testing_support
