#pragma once
// Interlaced GIF images: the whole image is decoded into a virtual sample array
// of the library (one palette index a pixel, rows in file order) on the first
// row request, then handed out in display order.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "convert/packor/gif_reader_record.h"

namespace packor {

// Asks the library for the buffer and counts the load as one extra pass of the
// progress display.
void prepare_interlaced_image(GifReader& reader);

// The first buffer rows of passes 2, 3 and 4 for a picture of `height` rows.
void set_interlace_pass_starts(GifReader& reader, JDIMENSION height);

// The buffer row that holds display row `row`.
JDIMENSION interlaced_buffer_row(const GifReader& reader, JDIMENSION row);

// read_rows of an interlaced image before its first row: decodes the whole
// image, then serves the first row.
JDIMENSION load_interlaced_image(j_compress_ptr cinfo, PictureSource* source);

// read_rows once the image is loaded.
JDIMENSION read_interlaced_row(j_compress_ptr cinfo, PictureSource* source);

}  // namespace packor
