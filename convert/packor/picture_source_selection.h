#pragma once
// Which reader turns packor's input into rows: decided by the first byte.
#include <cstdio>

#include <jpeglib.h>

#include "convert/packor/picture_source.h"

namespace packor {

// The reader for the open input, the first byte read and put back; an input
// that no reader takes ends the program through the library's error exit.
PictureSource* open_picture_source(j_compress_ptr cinfo, bool targa_requested, FILE* input);

}  // namespace packor
