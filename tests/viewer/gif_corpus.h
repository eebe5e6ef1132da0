#pragma once
// GIF files made by the tests themselves: an LZW encoder, a block writer and
// picture content (photographic and flat), plus the corpus the decoder tests,
// the fuzzer's seeds and the benchmark use. No GIF library is involved.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace gif_test {

struct LzwOptions {
    bool initial_clear = true;
    // false: once the table is full the encoder keeps it, with 12-bit codes, to the end.
    bool clear_when_full = true;
};

// The code stream for pixels (each below 2^minimum_code_size), packed least
// significant bit first, without sub-block framing.
std::vector<uint8_t> lzw_encode(std::span<const uint8_t> pixels, int minimum_code_size,
                                const LzwOptions& options = {});

// Codes of the given widths, packed as a GIF stream packs them.
std::vector<uint8_t> pack_codes(const std::vector<std::pair<uint32_t, uint32_t>>& codes_and_widths);

struct GifImage {
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> pixels;       // width * height, top row first
    std::vector<uint8_t> local_table;  // 3 * 2^k bytes, or empty
    bool interlaced = false;
    // Written as it is, even out of range; the pixels are encoded with it
    // brought into 0 to 11.
    int minimum_code_size = 8;
    LzwOptions lzw;
    // Code stream bytes to store instead of encoding pixels.
    std::optional<std::vector<uint8_t>> raw_data;
    // Sub-block lengths, used in turn (all 255 when empty).
    std::vector<uint8_t> block_sizes;
    bool terminator = true;    // the zero-length sub-block after the data
    std::vector<std::string> comments;  // comment extensions before the image and its graphic control
    bool has_control = false;  // a graphic control extension before the image
    uint8_t disposal = 0;
    uint16_t delay = 0;
};

struct GifFile {
    bool version_89a = true;
    std::string signature;  // when set, written instead of the version's (odd and damaged headers)
    uint16_t screen_width = 0;
    uint16_t screen_height = 0;
    std::vector<uint8_t> global_table;  // 3 * 2^k bytes, or empty for none
    int size_field_without_table = 0;   // the screen's table-size bits when there is no global table
    bool sort_flag = false;
    uint8_t aspect = 0;
    std::vector<std::string> comments;  // comment extensions before the first image
    std::vector<uint8_t> before_images;  // raw bytes after the comments, before the first image
    std::vector<GifImage> images;
    bool trailer = true;
};

std::vector<uint8_t> build_gif(const GifFile& file);

// Deterministic content.
std::vector<uint8_t> random_palette(int entries, uint32_t seed);
// Smooth shading with grain, as a photograph quantised to colours.
std::vector<uint8_t> photo_pixels(int width, int height, int colours, uint32_t seed);
// Large single-coloured areas, as drawings and screenshots.
std::vector<uint8_t> flat_pixels(int width, int height, int colours, uint32_t seed);

GifImage make_image(int width, int height, std::vector<uint8_t> pixels, int minimum_code_size);

// A file of one image over a global table of `table_entries` colours, its
// content photographic or flat.
GifFile single_image(int width, int height, int colours, int table_entries, int minimum_code_size, uint32_t seed,
                     bool photo = true);

struct ImageExtent {
    int width = 0;
    int height = 0;
};

// The largest width and the largest height among the file's images: the area a
// decode of the whole file covers.
ImageExtent largest_image(const GifFile& file);

struct CorpusItem {
    std::string name;
    GifFile file;
};

// The corpus the decoder is compared on.
std::vector<CorpusItem> standard_corpus();
// Its files' names, and one file made by name: tests register a case per name
// and make only the file the case runs.
std::vector<std::string> standard_corpus_names();
CorpusItem standard_corpus_item(std::string_view name);
// Small files for the fuzzer to start from.
std::vector<CorpusItem> seed_corpus();

}  // namespace gif_test
