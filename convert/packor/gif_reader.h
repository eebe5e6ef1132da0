#pragma once
// Turns the first image of a GIF file into RGB rows for the JPEG compressor.
// All its memory comes from the library's image pool; it reports through the
// library's error manager. Its LZW decoding is gif_lzw.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include <jpeglib.h>

#include "convert/packor/picture_source.h"

namespace packor {

// A new GIF reader with begin_input and end_input set; begin_input chooses
// read_rows. The front end sets input_file before begin_input.
PictureSource* gif_reader_create(j_compress_ptr cinfo);

// Every table is fixed at the largest code width, whatever the minimum code size.
inline constexpr int lzw_table_entries = 4096;
inline constexpr int lzw_largest_code_size = 12;

// The reader's state: the source record the front end sees, extended by the
// palette, the code-stream buffer, the LZW tables and the interlace buffer. It
// lives in the library's image pool, so it must stay trivially destructible:
// the pool is released without running destructors.
struct GifReader : PictureSource {
    j_compress_ptr cinfo = nullptr;

    // Red, green and blue rows of 256 samples each.
    JSAMPARRAY colour_table = nullptr;

    // Positions 0 and 1 carry the last two bytes of the previous data sub-block,
    // so that a code may straddle two sub-blocks; the current one follows.
    std::array<JOCTET, 260> block{};
    int block_bytes = 0;  // valid bytes, the two carried ones included
    int block_bits = 0;   // block_bytes * 8
    int next_bit = 0;     // bit position of the next code in block
    bool no_more_blocks = false;

    int min_code_size = 0;
    int clear_code = 0;
    int end_code = 0;
    int code_size = 0;   // current code width, at most 12
    int code_limit = 0;  // 2 to the power code_size
    int next_code = 0;   // first undefined table entry
    bool at_start = false;
    int prev_code = 0;
    int first_byte = 0;  // first byte of the most recent expansion

    uint16_t* prefix_table = nullptr;   // lzw_table_entries
    JOCTET* suffix_table = nullptr;     // lzw_table_entries
    // String length of every defined entry (1 for the literal codes), so that a
    // whole expansion can be written straight into a row, last byte first.
    uint16_t* length_table = nullptr;   // lzw_table_entries
    // The bytes of every entry of at most 8, first byte lowest, so that most
    // expansions are one store.
    uint64_t* short_strings = nullptr;  // lzw_table_entries
    JOCTET* expansion_stack = nullptr;  // lzw_table_entries, pushed last-first
    int stack_top = 0;

    // The image descriptor's size, by which every buffer is made.
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    bool interlaced = false;
    // Interlaced pictures only: one palette index per pixel, rows in file order.
    jvirt_sarray_ptr whole_image = nullptr;
    JDIMENSION output_row = 0;
    JDIMENSION pass2_start = 0;
    JDIMENSION pass3_start = 0;
    JDIMENSION pass4_start = 0;
};

static_assert(std::is_trivially_destructible_v<GifReader>);

// A data sub-block: its count byte, then that many bytes into `destination`
// (room for 255). Returns the count; 0 is the terminator. End of file, here as
// anywhere in the file, raises the library's JERR_INPUT_EOF.
int read_gif_sub_block(GifReader& reader, JOCTET* destination);

// Reads sub-blocks up to and including the terminator.
void skip_gif_sub_blocks(GifReader& reader);

// Interlaced images keep one palette index a pixel, rows in file order, and
// hand them out in display order. The first buffer rows of passes 2, 3 and 4
// for a picture of `height` rows:
void set_interlace_pass_starts(GifReader& reader, JDIMENSION height);

// The buffer row that holds display row `row`.
JDIMENSION interlaced_buffer_row(const GifReader& reader, JDIMENSION row);

}  // namespace packor
