#pragma once
// The colours that -map quantizes to: the global colour table of a GIF file, or
// the colours of every pixel of a PPM file (P3 or P6, maximum value 255), each
// distinct colour once, in the order of first appearance.
#include <cstdio>

#include <jpeglib.h>

namespace unpackor {

// Fills cinfo->colormap (from the image pool) and actual_number_of_colors from
// the stream, which stands at the start of the file. Every fault of the file
// raises "Color map file is invalid or of unsupported format"; a 257th distinct
// colour raises the library's JERR_QUANT_MANY_COLORS.
void read_colour_map_file(j_decompress_ptr cinfo, FILE* stream);

}  // namespace unpackor
