/*
 * Turns descriptions of pictures into GIF bytes held in memory. Pixel generators fill a GifImage;
 * build_gif() then writes a GifFile in stream order, and for each image takes either its raw code
 * stream or its pixels, reordered if interlaced and packed by lzw_encode(), which put_blocks()
 * cuts into sub-blocks. Each generator seeds its own random state, so its random numbers depend on
 * its arguments and not on what ran before. The standard corpus is a table of recipes run by name
 * or all together, while the small seed corpus is built directly. Impossible colour table sizes
 * and unknown corpus names throw std::invalid_argument.
 */
#include "tests/viewer/gif_corpus.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace gif_test {

namespace {

// Collects codes in acc_, lowest bits first, and moves out whole bytes. Between calls fewer than 8
// bits wait there, so a code of up to 32 bits always fits the 64-bit accumulator.
class BitWriter {
public:
    // The code is not masked: bits at or above size would be ORed into the codes that follow.
    // Putting 4, 1 and 5 with 3 bits each gives 4 | 1 << 3 | 5 << 6 = 0x14C, so 0x4C goes out and
    // one bit stays behind.
    void put(uint32_t code, uint32_t size) {
        acc_ |= static_cast<uint64_t>(code) << bits_;
        bits_ += size;
        while (bits_ >= 8) {
            out_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    // Pads the last partial byte with zero bits and gives the buffer away, so this is the last
    // call on a writer.
    std::vector<uint8_t> finish() {
        if (bits_ > 0) out_.push_back(static_cast<uint8_t>(acc_ & 0xFF));
        return std::move(out_);
    }

private:
    std::vector<uint8_t> out_;
    uint64_t acc_ = 0;
    uint32_t bits_ = 0;
};

// A linear congruential step that wraps at 32 bits. The low bits of such a generator repeat after
// short periods, so they are dropped; results lie below 2^24.
uint32_t next_random(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// GIF stores a table size as k for 2^(k+1) entries: 768 bytes are 256 entries and give 7, 6 bytes
// are 2 entries and give 0. Fewer than 2 entries, more than 256, or a count that is no power of
// two throws.
int table_bits(size_t table_bytes) {
    const size_t entries = table_bytes / 3;
    int bits = 0;
    while ((size_t{2} << bits) < entries) ++bits;
    // The remainder test catches sizes the division hides: 7 bytes would otherwise pass as 2
    // entries.
    if ((size_t{2} << bits) != entries || bits > 7 || table_bytes % 3 != 0)
        throw std::invalid_argument("colour table size");
    return bits;
}

void put_word(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Cuts data into length-prefixed sub-blocks, going round sizes as often as needed; 600 bytes with
// no sizes given become 255, 255 and 90. Empty data leaves just the terminator, if that is wanted.
void put_blocks(std::vector<uint8_t>& out, std::span<const uint8_t> data, const std::vector<uint8_t>& sizes,
                bool terminator = true) {
    size_t pos = 0;
    size_t turn = 0;
    while (pos < data.size()) {
        const size_t want = sizes.empty() ? 255 : sizes[turn++ % sizes.size()];
        // A length of 0 is raised to 1: it would read as the terminator and would never advance
        // pos.
        const size_t n = std::min(std::max<size_t>(want, 1), data.size() - pos);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                   data.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    }
    if (terminator) out.push_back(0);
}

// Reorders whole rows into GIF's four passes. A height of 13 gives rows 0 8, then 4 12, then 2 6
// 10, then 1 3 5 7 9 11.
std::vector<uint8_t> interlace(const GifImage& image) {
    std::vector<uint8_t> out;
    out.reserve(image.pixels.size());
    const int first[4] = {0, 4, 2, 1};
    const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = first[pass]; y < image.height; y += step[pass]) {
            // A descriptor that claims more rows than the pixels hold gets the rows there are.
            if ((static_cast<size_t>(y) + 1) * image.width > image.pixels.size()) continue;
            const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
            out.insert(out.end(), row, row + image.width);
        }
    }
    return out;
}

}  // namespace

std::vector<uint8_t> pack_codes(const std::vector<std::pair<uint32_t, uint32_t>>& codes_and_widths) {
    BitWriter bits;
    for (const auto& [code, width] : codes_and_widths) bits.put(code, width);
    return bits.finish();
}

// Greedy LZW: current is the code of the longest known string, and a code goes out when the next
// pixel would leave the table. With code size 2, the pixels 1 1 1 1 become clear 4, then 1, 6 (the
// new string 1 1), 1 and end 5. The first four codes take 3 bits and the end code 4, which packs
// into the bytes 0x8C 0x53.
std::vector<uint8_t> lzw_encode(std::span<const uint8_t> pixels, int minimum_code_size, const LzwOptions& options) {
    const uint32_t m = static_cast<uint32_t>(minimum_code_size);
    const uint32_t clear = 1u << m;
    const uint32_t end = clear + 1;
    const uint32_t first_free = clear + 2;
    // Every byte has its column, so pixels the code size cannot hold (a
    // damaged file's) stay inside the table.
    const uint32_t alphabet = 256;
    // Child table: code * alphabet + character -> code, valid while its
    // generation matches (one generation per clear).
    std::vector<uint32_t> child(size_t{4096} * alphabet, 0);
    // Starts at 1 so that the zero-filled table holds no valid entry. Raising it invalidates all
    // the entries at once, which spares wiping a million slots at each clear.
    uint32_t generation = 1;

    BitWriter bits;
    // The code width follows what a decoder knows: its table lags one code
    // behind the encoder's.
    uint32_t size = m + 1;
    uint32_t decoder_slot = first_free;
    bool decoder_fresh = true;
    uint32_t next_code = first_free;

    // Writes a code at the present width, then moves the modelled decoder on, so a change of width
    // applies from the next code. All codes must go through here, or the widths drift from what a
    // decoder expects.
    auto emit = [&](uint32_t code) {
        bits.put(code, size);
        if (code == clear) {
            size = m + 1;
            decoder_slot = first_free;
            decoder_fresh = true;
            return;
        }
        // The first code after a clear has no predecessor to extend, so a decoder adds no entry
        // for it. With code size 2 the slot stays at 6, then goes to 7 and 8, so the fourth code
        // after a clear is the first with 4 bits.
        if (decoder_fresh) {
            decoder_fresh = false;
        } else if (decoder_slot < 4096) {
            ++decoder_slot;
        }
        // Twelve bits is GIF's limit; a full table keeps that width until a clear.
        if (decoder_slot >= (1u << size) && size < 12) ++size;
    };

    if (options.initial_clear) emit(clear);
    if (!pixels.empty()) {
        uint32_t current = pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            const uint32_t k = pixels[i];
            uint32_t& slot = child[size_t{current} * alphabet + k];
            // A slot holds the generation above bit 12 and the child's code in the low 12 bits. A
            // match means the string with k added is known, so nothing is written yet.
            if ((slot >> 12) == generation) {
                current = slot & 0xFFF;
                continue;
            }
            emit(current);
            // Once the table is full and clearing is off, no strings are added, but lookups go on
            // in the frozen table.
            if (next_code < 4096) {
                slot = (generation << 12) | next_code;
                ++next_code;
                if (next_code == 4096 && options.clear_when_full) {
                    // The clear goes out at the old width, and emit() then resets the decoder's
                    // side; the generation and next_code must be reset with it. The pixel k is not
                    // lost: it starts the first string of the new table.
                    emit(clear);
                    ++generation;
                    next_code = first_free;
                }
            }
            current = k;
        }
        // The loop leaves the last string pending. Without pixels there is none, and the stream is
        // just the optional clear and the end code.
        emit(current);
    }
    emit(end);
    return bits.finish();
}

namespace {

// Each comment becomes an extension of its own with sub-blocks of up to 255 bytes; an empty one is
// just the introducer, label and terminator.
void put_comments(std::vector<uint8_t>& out, const std::vector<std::string>& comments) {
    for (const std::string& comment : comments) {
        out.push_back(0x21);
        out.push_back(0xFE);
        put_blocks(out, std::span(reinterpret_cast<const uint8_t*>(comment.data()), comment.size()), {});
    }
}

}  // namespace

// The order of the writes is the file format: header, screen descriptor, global table, extensions,
// images, trailer. Throws if a non-empty colour table has a size GIF cannot state.
std::vector<uint8_t> build_gif(const GifFile& file) {
    std::vector<uint8_t> out;
    const std::string_view signature =
        !file.signature.empty() ? std::string_view(file.signature) : (file.version_89a ? "GIF89a" : "GIF87a");
    for (const char c : signature) out.push_back(static_cast<uint8_t>(c));
    put_word(out, file.screen_width);
    put_word(out, file.screen_height);
    uint8_t flags = 0x70;  // 8 bits of colour resolution
    if (!file.global_table.empty())
        flags |= static_cast<uint8_t>(0x80 | table_bits(file.global_table.size()));
    else
        flags |= static_cast<uint8_t>(file.size_field_without_table & 7);
    if (file.sort_flag) flags |= 0x08;
    out.push_back(flags);
    out.push_back(0);  // background
    out.push_back(file.aspect);
    out.insert(out.end(), file.global_table.begin(), file.global_table.end());

    put_comments(out, file.comments);
    out.insert(out.end(), file.before_images.begin(), file.before_images.end());
    for (const GifImage& image : file.images) {
        put_comments(out, image.comments);
        if (image.has_control) {
            out.push_back(0x21);
            out.push_back(0xF9);
            out.push_back(4);
            // Disposal sits in bits 2 to 4, so 2 is written as 8. Bit 0 stays clear, which means
            // no transparent colour; the index written after the delay is therefore a filler.
            out.push_back(static_cast<uint8_t>((image.disposal & 7) << 2));
            put_word(out, image.delay);
            out.push_back(0);
            out.push_back(0);
        }
        out.push_back(0x2C);
        put_word(out, image.left);
        put_word(out, image.top);
        put_word(out, image.width);
        put_word(out, image.height);
        uint8_t image_flags = 0;
        if (!image.local_table.empty()) image_flags |= static_cast<uint8_t>(0x80 | table_bits(image.local_table.size()));
        if (image.interlaced) image_flags |= 0x40;
        out.push_back(image_flags);
        out.insert(out.end(), image.local_table.begin(), image.local_table.end());
        // The byte is stored unclamped, while the encoder below gets at most 11, since its first
        // code width is one bit more and may not pass 12.
        out.push_back(static_cast<uint8_t>(image.minimum_code_size));
        const std::vector<uint8_t> order = image.interlaced ? interlace(image) : image.pixels;
        const std::vector<uint8_t> codes =
            image.raw_data ? *image.raw_data
                           : lzw_encode(order, std::clamp(image.minimum_code_size, 0, 11), image.lzw);
        put_blocks(out, codes, image.block_sizes, image.terminator);
    }
    if (file.trailer) out.push_back(0x3B);
    return out;
}

// The multiplication, which wraps at 32 bits, spreads neighbouring seeds apart. For build_gif() to
// accept the table, entries must be a power of two from 2 to 256.
std::vector<uint8_t> random_palette(int entries, uint32_t seed) {
    std::vector<uint8_t> rgb(static_cast<size_t>(entries) * 3);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& c : rgb) c = static_cast<uint8_t>(next_random(state));
    return rgb;
}

std::vector<uint8_t> photo_pixels(int width, int height, int colours, uint32_t seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint32_t state = seed + 7;
    const double fx = 0.011 + (seed % 5) * 0.002;
    const double fy = 0.017 + (seed % 3) * 0.003;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The two waves keep the shade within 0.05 and 0.95, and the grain moves it by at most
            // 0.04.
            const double shade = 0.5 + 0.25 * std::sin(x * fx + std::cos(y * fy) * 2.0) +
                                 0.2 * std::cos((x + y) * 0.004) ;
            const double grain = (static_cast<double>(next_random(state) % 1000) / 1000.0 - 0.5) * 0.08;
            // The upper bound below 1 keeps the index under colours: 0.999 * 256 is cut to 255.
            double v = std::clamp(shade + grain, 0.0, 0.999);
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(v * colours);
        }
    }
    return pixels;
}

// Paints 12 to 18 rectangles, later ones over earlier ones and clipped at the right and bottom
// edges. Width, height and colours must be above zero, as each is used as a divisor.
std::vector<uint8_t> flat_pixels(int width, int height, int colours, uint32_t seed) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    uint32_t state = seed + 11;
    const int rectangles = 12 + static_cast<int>(seed % 7);
    for (int r = 0; r < rectangles; ++r) {
        // One draw per statement fixes the order of the random numbers; drawing them as arguments
        // of one call would leave it to the compiler.
        const int x0 = static_cast<int>(next_random(state) % static_cast<uint32_t>(width));
        const int y0 = static_cast<int>(next_random(state) % static_cast<uint32_t>(height));
        const int w = 1 + static_cast<int>(next_random(state) % static_cast<uint32_t>(width / 2 + 1));
        const int h = 1 + static_cast<int>(next_random(state) % static_cast<uint32_t>(height / 2 + 1));
        const auto colour = static_cast<uint8_t>(next_random(state) % static_cast<uint32_t>(colours));
        for (int y = y0; y < std::min(height, y0 + h); ++y)
            for (int x = x0; x < std::min(width, x0 + w); ++x) pixels[static_cast<size_t>(y) * width + x] = colour;
    }
    // Thin lines, as text and borders make.
    for (int y = 0; y < height; y += 37)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(colours - 1);
    return pixels;
}

GifImage make_image(int width, int height, std::vector<uint8_t> pixels, int minimum_code_size) {
    GifImage image;
    image.width = static_cast<uint16_t>(width);
    image.height = static_cast<uint16_t>(height);
    image.pixels = std::move(pixels);
    image.minimum_code_size = minimum_code_size;
    return image;
}

// The pixels use indexes below colours, so minimum_code_size must give at least that many values:
// 17 colours need 5 bits and a table of 32 entries.
GifFile single_image(int width, int height, int colours, int table_entries, int minimum_code_size, uint32_t seed,
                     bool photo) {
    GifFile file;
    file.screen_width = static_cast<uint16_t>(width);
    file.screen_height = static_cast<uint16_t>(height);
    file.global_table = random_palette(table_entries, seed);
    file.images.push_back(make_image(width, height,
                                     photo ? photo_pixels(width, height, colours, seed)
                                           : flat_pixels(width, height, colours, seed),
                                     minimum_code_size));
    return file;
}

// Width and height are maximised separately, so images of 300x5 and 10x200 give 300x200. Offsets
// do not count, and a file without images gives 0x0.
ImageExtent largest_image(const GifFile& file) {
    ImageExtent extent;
    for (const GifImage& image : file.images) {
        extent.width = std::max<int>(extent.width, image.width);
        extent.height = std::max<int>(extent.height, image.height);
    }
    return extent;
}

namespace {

CorpusItem single(std::string name, int width, int height, int colours, int table_entries, int m,
                  bool photo, uint32_t seed) {
    // The seed and the photo flag change places here; both convert silently, so a mix-up would
    // still compile.
    return {std::move(name), single_image(width, height, colours, table_entries, m, seed, photo)};
}

// Each file of the standard corpus is made only when asked for: its pictures are
// megapixels of shading, and a test program that lists its cases at every start
// would otherwise make all of them each time.
struct CorpusRecipe {
    // Also serves as the test case's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    GifFile (*make)();
};

const CorpusRecipe standard_recipes[] = {
    {"gif87a_2_colours_320x200",
     [] {
         // Two colours still take code size 2, the smallest GIF allows.
         GifFile file = single_image(320, 200, 2, 2, 2, 1, false);
         file.version_89a = false;
         return file;
     }},
    {"gif89a_16_colours_321x200", [] { return single_image(321, 200, 16, 16, 4, 2, true); }},
    {"17_colours_640x480", [] { return single_image(640, 480, 17, 32, 5, 3, true); }},
    {"256_colours_700x500", [] { return single_image(700, 500, 256, 256, 8, 4, true); }},
    {"4_colours_code_size_2_333x222", [] { return single_image(333, 222, 4, 4, 2, 5, true); }},
    {"local_table_800x600",
     [] {
         GifFile file = single_image(800, 600, 256, 16, 8, 6, true);
         // The pixels use up to 256 colours, far more than the 16 in the global table, so the
         // picture depends on the local one.
         file.images[0].local_table = random_palette(256, 60);
         return file;
     }},
    {"interlaced_640x600",
     [] {
         GifFile file = single_image(640, 600, 64, 64, 6, 7, false);
         file.images[0].interlaced = true;
         return file;
     }},
    {"interlaced_code_size_3_37x13",
     [] {
         GifFile file = single_image(37, 13, 8, 8, 3, 8, true);
         file.images[0].interlaced = true;
         return file;
     }},
    {"never_clears_1024x768",
     [] {
         GifFile file = single_image(1024, 768, 256, 256, 8, 9, true);
         file.images[0].lzw.clear_when_full = false;
         return file;
     }},
    {"sorted_128_colours_code_size_7_300x100",
     [] {
         GifFile file = single_image(300, 100, 128, 128, 7, 10, true);
         file.sort_flag = true;
         return file;
     }},
    {"no_first_clear_200x150",
     [] {
         GifFile file = single_image(200, 150, 16, 16, 4, 11, true);
         file.images[0].lzw.initial_clear = false;
         return file;
     }},
    {"odd_sub_blocks_400x300",
     [] {
         // Sub-blocks of every length, so that blocks straddle the input buffer's refills.
         GifFile file = single_image(400, 300, 256, 256, 8, 12, true);
         file.images[0].block_sizes = {1, 2, 59, 254, 255, 17, 128, 3};
         // Comments ignore block_sizes: 59 characters fill one sub-block, 700 become 255, 255 and
         // 190.
         file.comments = {std::string(59, 'c'), std::string(700, 'd')};
         return file;
     }},
    {"wide_and_tall_1300x900", [] { return single_image(1300, 900, 200, 256, 8, 13, false); }},
    {"animation_disposal_and_delays",
     [] {
         // Three frames: the second clears the screen (disposal 2) and shows at
         // an offset the viewer ignores; the third keeps what is on the screen.
         GifFile file;
         file.screen_width = 320;
         file.screen_height = 240;
         file.global_table = random_palette(32, 14);
         file.images.push_back(make_image(320, 240, photo_pixels(320, 240, 32, 14), 5));
         file.images[0].has_control = true;
         file.images[0].disposal = 1;
         file.images[0].delay = 150;
         GifImage second = make_image(120, 80, flat_pixels(120, 80, 16, 15), 4);
         second.left = 40;
         second.top = 30;
         second.local_table = random_palette(16, 150);
         second.has_control = true;
         second.disposal = 2;
         second.delay = 7;
         file.images.push_back(std::move(second));
         GifImage third = make_image(200, 100, photo_pixels(200, 100, 32, 16), 5);
         third.interlaced = true;
         file.images.push_back(std::move(third));
         return file;
     }},
    {"longest_strings_2600x1700",
     [] {
         // A flat picture that never clears grows strings to the table's longest,
         // far beyond 2048 characters.
         GifFile file = single_image(2600, 1700, 4, 4, 2, 17, false);
         // On one colour each code covers one pixel more than the last. The 4,420,000 pixels
         // suffice for strings of 1 to 2972, as 2972 * 2973 / 2 = 4,417,878.
         std::fill(file.images[0].pixels.begin(), file.images[0].pixels.end(), uint8_t{1});
         file.images[0].lzw.clear_when_full = false;
         return file;
     }},
};

}  // namespace

std::vector<CorpusItem> standard_corpus() {
    std::vector<CorpusItem> corpus;
    for (const CorpusRecipe& recipe : standard_recipes) corpus.push_back({recipe.name, recipe.make()});
    return corpus;
}

// Reads the names without calling make(), so listing the cases builds no pictures.
std::vector<std::string> standard_corpus_names() {
    std::vector<std::string> names;
    for (const CorpusRecipe& recipe : standard_recipes) names.emplace_back(recipe.name);
    return names;
}

CorpusItem standard_corpus_item(std::string_view name) {
    for (const CorpusRecipe& recipe : standard_recipes)
        if (recipe.name == name) return {recipe.name, recipe.make()};
    throw std::invalid_argument("no corpus file named " + std::string(name));
}

std::vector<CorpusItem> seed_corpus() {
    std::vector<CorpusItem> seeds;
    seeds.push_back(single("flat_2_colours", 24, 16, 2, 2, 2, false, 21));
    seeds.back().file.version_89a = false;
    seeds.push_back(single("photo_16_colours", 30, 20, 16, 16, 4, true, 22));
    seeds.push_back(single("photo_256_colours", 40, 30, 256, 256, 8, true, 23));
    {
        CorpusItem item = single("interlaced_local_table", 19, 21, 8, 8, 3, true, 24);
        item.file.images[0].interlaced = true;
        item.file.images[0].local_table = random_palette(8, 240);
        seeds.push_back(std::move(item));
    }
    {
        CorpusItem item = single("never_clears", 90, 60, 256, 256, 8, true, 25);
        item.file.images[0].lzw.clear_when_full = false;
        item.file.images[0].block_sizes = {7, 255, 1};
        seeds.push_back(std::move(item));
    }
    {
        CorpusItem item = single("two_frames_disposal", 16, 16, 4, 4, 2, false, 26);
        item.file.comments = {"seed"};
        item.file.images[0].has_control = true;
        item.file.images[0].disposal = 2;
        item.file.images[0].delay = 3;
        item.file.images.push_back(make_image(8, 8, flat_pixels(8, 8, 4, 27), 2));
        // Each image is encoded with a fresh table, so the second one can do without an opening
        // clear even after another image.
        item.file.images[1].lzw.initial_clear = false;
        seeds.push_back(std::move(item));
    }
    return seeds;
}

}  // namespace gif_test
