/*
 * Decodes GIF bytes held in memory with giflib and copies the results into plain structs that
 * tests can compare. Each public function builds a Slurped, which reads the whole file at once,
 * and looks at its gif pointer and error before touching any image. Whatever is returned must be
 * copied out first, because the library's data goes away with the Slurped at the end of the
 * function. The two functions that return colours start from a black palette and lay the tables
 * over it, the global one before an image's own.
 */
#include "tests/viewer/gif_reference.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace gif_test {

namespace {

struct MemoryReader {
    // A view only: the caller's bytes must outlive the reader.
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

// Called by giflib whenever it wants n bytes. Near the end it returns a short count, which is how
// the library learns that the data ran out: with 10 bytes and pos at 8, a request for 4 copies 2,
// and the next one returns 0.
int read_memory(GifFileType* gif, GifByteType* out, int n) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t k = std::min(static_cast<size_t>(n), reader->bytes.size() - reader->pos);
    std::memcpy(out, reader->bytes.data() + reader->pos, k);
    reader->pos += k;
    return static_cast<int>(k);
}

// Owns the giflib handle for one decode. It cannot be copied: two owners would close the same
// handle, and the handle keeps a pointer to this object's reader.
struct Slurped {
    GifFileType* gif = nullptr;
    int error = 0;
    explicit Slurped(std::span<const uint8_t> bytes) : reader{bytes, 0} {
        gif = DGifOpen(&reader, read_memory, &error);
        // The -1 keeps error nonzero when the read fails without leaving a code, so callers can
        // rely on error alone once gif is set.
        if (gif && DGifSlurp(gif) != GIF_OK) error = gif->Error ? gif->Error : -1;
    }
    ~Slurped() {
        int close_error = 0;
        if (gif) DGifCloseFile(gif, &close_error);
    }
    Slurped(const Slurped&) = delete;
    Slurped& operator=(const Slurped&) = delete;
    MemoryReader reader;
};

// Entries past the map's own count keep their earlier colours, and a null map changes nothing. A
// two-colour map rewrites bytes 0 to 5 only.
void apply_table(std::array<uint8_t, 768>& palette, const ColorMapObject* map) {
    if (!map) return;
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        palette[3 * i] = map->Colors[i].Red;
        palette[3 * i + 1] = map->Colors[i].Green;
        palette[3 * i + 2] = map->Colors[i].Blue;
    }
}

}  // namespace

ReferencePicture reference_picture(std::span<const uint8_t> bytes, int width, int height) {
    ReferencePicture picture;
    Slurped slurped(bytes);
    if (!slurped.gif || slurped.error != 0) {
        picture.error = GifErrorString(slurped.error);
        return picture;
    }
    GifFileType* gif = slurped.gif;
    std::array<uint8_t, 768> palette{};
    apply_table(palette, gif->SColorMap);
    std::vector<uint8_t> screen(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // Declared outside the loop, so an image without a graphics control extension inherits the
    // flags of the one before. The starting value lacks bit 0x08, so nothing is cleared until an
    // extension asks for it.
    uint8_t packed = 4;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == GRAPHICS_EXT_FUNC_CODE && block.ByteCount >= 1) packed = block.Bytes[0];
        }
        apply_table(palette, image.ImageDesc.ColorMap);
        if (packed & 0x08) std::fill(screen.begin(), screen.end(), uint8_t{0});
        const int w = image.ImageDesc.Width;
        const int h = image.ImageDesc.Height;
        // Source rows are w apart and screen rows width apart. For an image 4 wide on a screen 3
        // wide, row 1 is read from index 4 and written at index 3, and the fourth column is
        // dropped.
        for (int y = 0; y < std::min(h, height); ++y)
            for (int x = 0; x < std::min(w, width); ++x)
                screen[static_cast<size_t>(y) * width + x] = image.RasterBits[static_cast<size_t>(y) * w + x];
    }
    // Colours are looked up once, after the last image, so pixels left from an earlier image take
    // the colours of the final palette.
    picture.rgb.resize(screen.size() * 3);
    for (size_t i = 0; i < screen.size(); ++i)
        for (size_t c = 0; c < 3; ++c) picture.rgb[3 * i + c] = palette[3 * size_t{screen[i]} + c];
    picture.ok = true;
    return picture;
}

ReferenceImage first_image_reference(std::span<const uint8_t> bytes) {
    ReferenceImage reference;
    Slurped slurped(bytes);
    if (!slurped.gif || slurped.error != 0 || slurped.gif->ImageCount <= 0) return reference;
    const SavedImage& image = slurped.gif->SavedImages[0];
    reference.width = image.ImageDesc.Width;
    reference.height = image.ImageDesc.Height;
    const size_t pixels = static_cast<size_t>(reference.width) * static_cast<size_t>(reference.height);
    reference.indices.assign(image.RasterBits, image.RasterBits + pixels);
    std::array<uint8_t, 768> palette{};
    apply_table(palette, slurped.gif->SColorMap);
    apply_table(palette, image.ImageDesc.ColorMap);
    reference.rgb.resize(pixels * 3);
    for (size_t i = 0; i < pixels; ++i)
        for (size_t c = 0; c < 3; ++c) reference.rgb[3 * i + c] = palette[3 * size_t{reference.indices[i]} + c];
    reference.ok = true;
    return reference;
}

long library_pixel_count(std::span<const uint8_t> bytes) {
    Slurped slurped(bytes);
    if (!slurped.gif || slurped.error != 0) return -1;
    // The width is widened to long before the product, since 65535 * 65535 does not fit a 32-bit
    // int.
    long total = 0;
    for (int i = 0; i < slurped.gif->ImageCount; ++i)
        total += long{slurped.gif->SavedImages[i].ImageDesc.Width} * slurped.gif->SavedImages[i].ImageDesc.Height;
    return total;
}

}  // namespace gif_test
