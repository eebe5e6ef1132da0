/*
 * Turns an indexed picture into GIF bytes in stages: pixels become LZW codes, a second pass gives
 * each code its bit width, and the sized codes are packed into length-prefixed blocks behind the
 * header and colour table. Reading back runs the packing in reverse and works out the widths again
 * from the codes themselves. The coder, the width pass and the reader must be given the same
 * minimum code size, because the clear code, the end code, the first free code and the starting
 * width all derive from it. The stages share no state beyond the vectors they hand on.
 */
#include "tests/unpackor/reference_gif.h"

#include <algorithm>
#include <map>
#include <utility>

namespace unpackor_test {

// Codes as GIF's LZW sends them: a clear code first, a clear code whenever a
// new string would need code 4096, the end code last.
std::vector<int> reference_codes(const std::vector<std::uint8_t>& pixels, int minimum_code_size) {
    // With a minimum code size of 2, pixels are codes 0 to 3, clear is 4, end is 5 and strings
    // start at 6. Pixels must stay below clear, or they would collide with these codes.
    const int clear = 1 << minimum_code_size;
    std::vector<int> codes{clear};
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2;
    // -1 means no string is pending, so empty input yields just the clear and end codes.
    int prefix = -1;
    for (const std::uint8_t p : pixels) {
        if (prefix < 0) {
            prefix = p;
            continue;
        }
        const auto found = table.find({prefix, p});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        // The longest known string ends here, and p starts the next one. With size 2, pixels 1 1 1
        // send 1 (storing "1 1" as 6), then 6, giving 4 1 6 5.
        codes.push_back(prefix);
        if (next < 4096) {
            table[{prefix, p}] = next++;
        } else {
            // The pending string was already sent and p is kept as the new prefix, so the reset
            // loses no pixel.
            codes.push_back(clear);
            table.clear();
            next = clear + 2;
        }
        prefix = p;
    }
    if (prefix >= 0) codes.push_back(prefix);
    codes.push_back(clear + 1);
    return codes;
}

// The width a GIF decoder reads each code with: it grows when the decoder's
// table reaches the width's limit, up to 12, and starts again after a clear.
std::vector<SizedCode> decoder_widths(const std::vector<int>& codes, int minimum_code_size) {
    const int clear = 1 << minimum_code_size;
    std::vector<SizedCode> sized;
    int width = minimum_code_size + 1;
    int next = clear + 2;
    bool first = true;
    for (const int code : codes) {
        // The width is recorded before the code takes effect, so a clear code is still read at the
        // old width.
        sized.push_back({code, width});
        if (code == clear) {
            width = minimum_code_size + 1;
            next = clear + 2;
            first = true;
            continue;
        }
        // The first code after a clear has no predecessor to extend, so it adds no table entry.
        // The decoder therefore runs one entry behind the coder.
        if (first) {
            first = false;
            continue;
        }
        if (next < 4096) ++next;
        // For size 2, next starts at 6 and the width at 3. The second and third codes after the
        // clear bring next to 8, so the fourth is read with 4 bits.
        if (next >= (1 << width) && width < 12) ++width;
    }
    return sized;
}

// Packed lowest bit first, cut into sub-blocks of 255, with the terminator.
Bytes pack(const std::vector<SizedCode>& codes) {
    Bytes data;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const SizedCode& c : codes) {
        // At most 7 bits are left over from the previous code, so a 12-bit code always fits in the
        // 32-bit buffer. Codes 4, 1, 5 of 3 bits make 332, stored as 0x4C and then 0x01.
        buffer |= static_cast<std::uint32_t>(c.code) << bits;
        bits += c.width;
        while (bits >= 8) {
            data.push_back(static_cast<std::uint8_t>(buffer));
            buffer >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) data.push_back(static_cast<std::uint8_t>(buffer));
    Bytes blocks;
    // 600 data bytes become blocks of 255, 255 and 90.
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        blocks.push_back(static_cast<std::uint8_t>(n));
        blocks.insert(blocks.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    blocks.push_back(0);
    return blocks;
}

// Reads codes back from the sub-blocks with the decoder's widths.
std::vector<SizedCode> unpack(const Bytes& blocks, int minimum_code_size) {
    // Joins the blocks first, because a code can straddle a block boundary.
    Bytes data;
    size_t at = 0;
    while (at < blocks.size() && blocks[at] != 0) {
        data.insert(data.end(), blocks.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    blocks.begin() + static_cast<std::ptrdiff_t>(at + 1 + blocks[at]));
        at += 1 + blocks[at];
    }
    const int clear = 1 << minimum_code_size;
    std::vector<SizedCode> codes;
    int width = minimum_code_size + 1, next = clear + 2;
    bool first = true;
    size_t bit = 0;
    while (bit + static_cast<size_t>(width) <= data.size() * 8) {
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        codes.push_back({code, width});
        // Stops before the padding bits of the last byte can be taken for another code.
        if (code == clear + 1) break;
        if (code == clear) {
            // These steps must match decoder_widths exactly; a width that changes one code early
            // or late misaligns everything after it.
            width = minimum_code_size + 1;
            next = clear + 2;
            first = true;
        } else if (first) {
            first = false;
        } else {
            if (next < 4096) ++next;
            if (next >= (1 << width) && width < 12) ++width;
        }
    }
    return codes;
}

Bytes reference_data_blocks(const std::vector<std::uint8_t>& pixels, int minimum_code_size) {
    return pack(decoder_widths(reference_codes(pixels, minimum_code_size), minimum_code_size));
}

namespace {

// Low byte first: 320 is stored as 0x40, 0x01.
void put_word(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

Bytes reference_gif(const IndexedPicture& picture) {
    const int n = picture.colours.empty() ? 256 : static_cast<int>(picture.colours.size());
    // b is the smallest table size in bits, at least 1, that holds n colours: 5 colours give 3
    // bits and 8 entries.
    int b = 1;
    while ((1 << b) < n) ++b;
    // GIF's LZW needs a minimum code size of at least 2, so a two-colour picture has a 2-entry
    // table but is coded with size 2.
    const int minimum = std::max(2, b);
    Bytes f = {'G', 'I', 'F', '8', '7', 'a'};
    put_word(f, picture.width);
    put_word(f, picture.height);
    // The top bit announces a global table, and both 3-bit fields hold b - 1. For 5 colours the
    // byte is 0xA2.
    f.push_back(static_cast<std::uint8_t>(0x80 | ((b - 1) << 4) | (b - 1)));
    f.push_back(0);
    f.push_back(0);
    for (int i = 0; i < (1 << b); ++i) {
        Colour c{0, 0, 0};
        if (i < n) {
            if (picture.colours.empty())
                c.fill(static_cast<std::uint8_t>(i));
            else
                c = picture.colours[static_cast<size_t>(i)];
        }
        f.insert(f.end(), c.begin(), c.end());
    }
    f.push_back(',');
    put_word(f, 0);
    put_word(f, 0);
    put_word(f, picture.width);
    put_word(f, picture.height);
    // No local colour table and no interlacing, so the rows follow in order.
    f.push_back(0);
    f.push_back(static_cast<std::uint8_t>(minimum));
    const Bytes stream = reference_data_blocks(picture.indices, minimum);
    f.insert(f.end(), stream.begin(), stream.end());
    f.push_back(';');
    return f;
}

}  // namespace unpackor_test
