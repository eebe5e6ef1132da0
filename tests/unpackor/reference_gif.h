#pragma once
// An independent GIF87a writer for unpackor's tests, with nothing of the
// program's: a plain LZW coder (a map of strings, a clear code whenever a new
// string would need code 4096), the widths a decoder reads the codes with, and
// sub-blocks of 255. What unpackor writes must be this, byte for byte.
#include <vector>

#include "tests/unpackor/unpackor_fixtures.h"

namespace unpackor_test {

// GIF's LZW codes for the pixels: a clear code first, the end code last.
std::vector<int> reference_codes(const std::vector<std::uint8_t>& pixels, int minimum_code_size);

struct SizedCode {
    int code;
    int width;
};

// The width a GIF decoder reads each code with.
std::vector<SizedCode> decoder_widths(const std::vector<int>& codes, int minimum_code_size);

// Packed lowest bit first, cut into sub-blocks of 255, with the terminator.
Bytes pack(const std::vector<SizedCode>& codes);

// Reads codes back from the sub-blocks with the decoder's widths.
std::vector<SizedCode> unpack(const Bytes& blocks, int minimum_code_size);

// The data sub-blocks and terminator of pixels coded from the minimum code size.
Bytes reference_data_blocks(const std::vector<std::uint8_t>& pixels, int minimum_code_size);

// The whole file for a picture: its colours are the global table's entries, or
// none for 256 grey levels; the table is padded with black to a power of two.
Bytes reference_gif(const IndexedPicture& picture);

}  // namespace unpackor_test
