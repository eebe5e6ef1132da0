#pragma once
// Packor's decoding of the image's code stream with the format's LZW decoder,
// on packor's rules for a damaged stream: each fault is warned of in the
// converter's words and mended, so that the picture always gets all its rows
// ("Ran out of GIF bits", "Premature end of GIF image", "Corrupt data in GIF
// file"; formats/gif/lzw_decoder.h says how each fault is mended).
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "convert/packor/gif_reader.h"

namespace packor {

// Takes the decoder's tables from the image pool.
void lzw_allocate_tables(GifReader& reader);

// The next decoded value, one pixel per call: the low 8 bits of a palette
// index (values of 256 and more arise only with a minimum code size above 8).
int lzw_next_byte(GifReader& reader);

// The next `count` values into `destination`: exactly what `count` calls of
// lzw_next_byte give, with the same messages in the same order.
void lzw_decode_row(GifReader& reader, JSAMPLE* destination, JDIMENSION count);

}  // namespace packor
