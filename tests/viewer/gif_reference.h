#pragma once
// An independent picture of a GIF file: decoded by the GIF library and put
// together as the viewer shows it (every image from the top-left corner,
// disposal 2 and 3 clearing the screen, each colour table overwriting the
// first entries of one 256-entry palette).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gif_test {

struct ReferencePicture {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> rgb;  // width * height * 3
};

ReferencePicture reference_picture(std::span<const uint8_t> gif, int width, int height);

// The first image alone, as the library decodes it.
struct ReferenceImage {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;  // display order
    std::vector<uint8_t> rgb;      // through a palette that is black, then the global table, then the local one over it
};

ReferenceImage first_image_reference(std::span<const uint8_t> gif);

// Decodes with the library only (for the benchmark and sanity checks); the
// pixel count of all images, or -1.
long library_pixel_count(std::span<const uint8_t> gif);

}  // namespace gif_test
