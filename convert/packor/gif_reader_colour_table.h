#pragma once
// The GIF reader's palette: red, green and blue rows of 256 samples, filled by
// the global and the local colour table, and the mapping of palette indices to
// RGB samples.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "convert/packor/gif_reader_record.h"

namespace packor {

// Takes the table from the image pool, all black.
void allocate_colour_table(GifReader& reader);

// `entries` red, green, blue triples from the file into entries 0 to entries - 1.
void read_colour_table(GifReader& reader, int entries);

// `count` pixels, three samples each. `indices` may lie in the last third of
// the same row as `rgb` (at rgb + 2 * count): each index is read before any
// sample overwrites it.
void map_to_rgb(const GifReader& reader, const JSAMPLE* indices, JSAMPLE* rgb, JDIMENSION count);

}  // namespace packor
