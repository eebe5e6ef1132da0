#pragma once
// Turns the first image of a GIF file into RGB rows for the JPEG compressor.
// All its memory comes from the library's image pool; it reports through the
// library's error manager.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "convert/packor/picture_source.h"

namespace packor {

// A new GIF reader with begin_input and end_input set; begin_input chooses
// read_rows. The front end sets input_file before begin_input.
PictureSource* gif_reader_create(j_compress_ptr cinfo);

}  // namespace packor
