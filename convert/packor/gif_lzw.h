#pragma once
// The GIF reader's LZW decoder: variable-width codes packed least significant
// bit first across data sub-blocks, and the string table they index.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "convert/packor/gif_reader.h"

namespace packor {

// Takes the three tables (and the string lengths) from the image pool.
void lzw_allocate_tables(GifReader& reader);

// Ready to read the first code of the image: the first request loads a
// sub-block, and the start of the stream counts as a clear code.
void lzw_start(GifReader& reader);

// Back to the code width and the table of a clear code.
void lzw_reset_table(GifReader& reader);

// The next code of the stream; when the data has run out, "Ran out of GIF
// bits" and the end code.
int lzw_next_code(GifReader& reader);

// The next decoded value, one pixel per call. Only its low 8 bits are a palette
// index (values of 256 and more arise only with a minimum code size above 8).
int lzw_next_byte(GifReader& reader);

// The next `count` values into `destination`, low 8 bits each: exactly what
// `count` calls of lzw_next_byte give, with the same messages in the same
// order, but with whole expansions written straight into the row.
void lzw_decode_row(GifReader& reader, JSAMPLE* destination, JDIMENSION count);

}  // namespace packor
