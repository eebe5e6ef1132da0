#pragma once
// Writes the rows the JPEG decompressor delivers as a GIF87a file: one image,
// a global colour table, no interlace, no extensions. It asks the decompressor
// for palette indices (quantization) unless the output is an 8-bit grey, whose
// levels are written as indices. All its memory comes from the library's image
// pool; it reports through the library's error manager.
#include <cstdio>

#include <jpeglib.h>

#include "convert/unpackor/picture_sink.h"

namespace unpackor {

// After jpeg_read_header and the switches, before jpeg_start_decompress. The
// front end sets output_file before begin_output.
PictureSink* gif_writer_create(j_decompress_ptr cinfo);

}  // namespace unpackor
