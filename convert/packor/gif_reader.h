#pragma once
// Turns the first image of a GIF file into RGB rows for the JPEG compressor.
// All its memory comes from the library's image pool; it reports through the
// library's error manager. It walks the file with the format's block walker
// and decodes with the format's LZW decoder, on packor's rules (gif_lzw.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include <jpeglib.h>

#include "convert/packor/picture_source.h"
#include "formats/byte_reader.h"
#include "formats/gif/lzw_decoder.h"

namespace packor {

struct GifReader;

// A new GIF reader with begin_input and end_input set; begin_input chooses
// read_rows. The front end sets input_file before begin_input.
PictureSource* gif_reader_create(j_compress_ptr cinfo);

// The input file as the format's walker reads it. Every read demands its
// bytes: a file that ends early, anywhere, is the library's "Premature end of
// input file" (JERR_INPUT_EOF), so the walker never sees an end.
struct GifFileInput final : formats::ByteReader {
    GifReader* reader = nullptr;
    int get_byte() override;
    size_t read(std::span<uint8_t> out) override;
};

// The reader's state: the source record the front end sees, extended by the
// palette, the LZW decoder (code-stream buffer and tables) and the interlace
// buffer. It lives in the library's image pool, so it must stay trivially
// destructible: the pool is released without running destructors.
struct GifReader : PictureSource, formats::gif::LzwDecoder {
    j_compress_ptr cinfo = nullptr;
    GifFileInput input;

    // Red, green and blue rows of 256 samples each.
    JSAMPARRAY colour_table = nullptr;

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

// Interlaced images keep one palette index a pixel, rows in file order, and
// hand them out in display order. The first buffer rows of passes 2, 3 and 4
// for a picture of `height` rows:
void set_interlace_pass_starts(GifReader& reader, JDIMENSION height);

// The buffer row that holds display row `row`.
JDIMENSION interlaced_buffer_row(const GifReader& reader, JDIMENSION row);

}  // namespace packor
