/*
 * Builds the decompressor's colour map from a stream, taking the first byte to choose between a
 * GIF and a PPM reader. Both readers hand their colours to add_colour, which skips repeats and
 * appends to the map and count held in cinfo. Faults go through calls that do not return, so the
 * code after a check can rely on it.
 */
#include "convert/unpackor/colour_map_file.h"

#include <jerror.h>

#include <cstdint>

#include "convert/common/conversion_files.h"
#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"

namespace unpackor {

namespace {

constexpr int map_capacity = 256;

class ColourMapReader {
public:
    ColourMapReader(j_decompress_ptr cinfo, FILE* stream) : cinfo_(cinfo), stream_(stream) {}

    void read() {
        // Three rows, one per colour component, with room for 256 samples in each. The count must
        // be zero before the first add_colour, which searches and appends by it.
        cinfo_->colormap = (*cinfo_->mem->alloc_sarray)(common(), JPOOL_IMAGE, map_capacity, 3);
        cinfo_->actual_number_of_colors = 0;
        switch (convert::interruptible_getc(stream_)) {
            case 'G':
                read_gif();
                break;
            case 'P':
                read_ppm();
                break;
            default:
                invalid();
        }
    }

private:
    j_common_ptr common() const { return convert::common(cinfo_); }

    [[noreturn]] void invalid() const { convert::raise_error(common(), convert::msg_colour_map_invalid); }

    // Turns end of file into the format error, so callers get a value from 0 to 255 and need no
    // check of their own.
    int byte_or_invalid() const {
        const int c = convert::interruptible_getc(stream_);
        if (c == EOF) invalid();
        return c;
    }

    void add_colour(int red, int green, int blue) {
        JSAMPARRAY map = cinfo_->colormap;
        const int count = cinfo_->actual_number_of_colors;
        // Repeats return before the capacity test, so a full map still accepts further pixels of
        // colours it already holds.
        for (int i = 0; i < count; ++i)
            if (GETJSAMPLE(map[0][i]) == red && GETJSAMPLE(map[1][i]) == green && GETJSAMPLE(map[2][i]) == blue) return;
        if (count >= map_capacity) convert::raise_error(common(), JERR_QUANT_MANY_COLORS, {map_capacity});
        map[0][count] = static_cast<JSAMPLE>(red);
        map[1][count] = static_cast<JSAMPLE>(green);
        map[2][count] = static_cast<JSAMPLE>(blue);
        cinfo_->actual_number_of_colors = count + 1;
    }

    // The 'G' has been read: the rest of the signature and the logical screen
    // descriptor follow; its flag byte is the file's eleventh.
    void read_gif() {
        std::uint8_t header[12];
        for (std::uint8_t& b : header) b = static_cast<std::uint8_t>(byte_or_invalid());
        if (header[0] != 'I' || header[1] != 'F') invalid();
        const int flags = header[9];
        // The high bit of the flags says that a global colour table follows; without one there is
        // nothing to map to.
        if ((flags & 0x80) == 0) invalid();
        // The low three bits give the table size: 0 means 2 entries, 7 means 2 << 7 = 256. A GIF
        // table therefore cannot exceed map_capacity.
        const int entries = 2 << (flags & 7);
        for (int i = 0; i < entries; ++i) {
            const int red = byte_or_invalid();
            const int green = byte_or_invalid();
            const int blue = byte_or_invalid();
            add_colour(red, green, blue);
        }
    }

    // Decimal digits after white space, wrapping at 16 bits; the character after
    // them is consumed.
    unsigned read_ppm_number() const {
        int c;
        do c = convert::next_commented_char(stream_);
        while (c == ' ' || c == '\t' || c == '\n' || c == '\r');
        if (c < '0' || c > '9') invalid();  // EOF included
        std::uint16_t value = 0;
        do {
            value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
            c = convert::next_commented_char(stream_);
        } while (c >= '0' && c <= '9');
        return value;
    }

    void read_ppm() {
        const int form = convert::interruptible_getc(stream_);
        const unsigned width = read_ppm_number();
        const unsigned height = read_ppm_number();
        // Reading this number also consumes the character after it, which in a P6 file is the
        // single white space before the binary samples. Skipping more here would eat pixel data.
        const unsigned max_value = read_ppm_number();
        if (width == 0 || height == 0 || max_value != 255) invalid();
        const std::uint64_t pixels = std::uint64_t{width} * height;
        if (form == '3') {
            for (std::uint64_t p = 0; p < pixels; ++p) {
                const unsigned red = read_ppm_number();
                const unsigned green = read_ppm_number();
                const unsigned blue = read_ppm_number();
                // Samples above the maximum value make the file invalid.
                if (red > 255 || green > 255 || blue > 255) invalid();
                add_colour(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
            }
        } else if (form == '6') {
            // The loop runs over all the pixels even when no new colours turn up, so a file that
            // ends early is refused.
            for (std::uint64_t p = 0; p < pixels; ++p) {
                const int red = byte_or_invalid();
                const int green = byte_or_invalid();
                const int blue = byte_or_invalid();
                add_colour(red, green, blue);
            }
        } else {
            invalid();
        }
    }

    j_decompress_ptr cinfo_;
    FILE* stream_;
};

}  // namespace

void read_colour_map_file(j_decompress_ptr cinfo, FILE* stream) { ColourMapReader(cinfo, stream).read(); }

}  // namespace unpackor
