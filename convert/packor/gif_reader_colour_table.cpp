/*
 * Keeps the palette as three parallel rows, one for each colour component, so that one index looks
 * up the same column in each. The rows are allocated and blackened first, then filled from the
 * file, and only read during mapping.
 */
#include "convert/packor/gif_reader_colour_table.h"

#include <algorithm>

#include "convert/common/converter_messages.h"
#include "convert/packor/gif_reader_input.h"

namespace packor {

void allocate_colour_table(GifReader& reader) {
    reader.colour_table =
        reader.cinfo->mem->alloc_sarray(convert::common(reader.cinfo), JPOOL_IMAGE, 256, 3);
    // Indices that no table of the file sets come out black.
    for (int component = 0; component < 3; ++component) std::fill_n(reader.colour_table[component], 256, JSAMPLE{0});
}

void read_colour_table(GifReader& reader, int entries) {
    for (int i = 0; i < entries; ++i) {
        for (int component = 0; component < 3; ++component)
            reader.colour_table[component][i] = static_cast<JSAMPLE>(read_gif_byte(reader));
    }
}

void map_to_rgb(const GifReader& reader, const JSAMPLE* indices, JSAMPLE* rgb, JDIMENSION count) {
    const JSAMPLE* const red = reader.colour_table[0];
    const JSAMPLE* const green = reader.colour_table[1];
    const JSAMPLE* const blue = reader.colour_table[2];
    for (JDIMENSION i = 0; i < count; ++i) {
        // Copied out before the writes because they may land on it: with count 4 the shared-row
        // indices sit at offsets 8 to 11, and pixel 3 writes offsets 9 to 11, over its own index.
        const JSAMPLE index = indices[i];
        rgb[0] = red[index];
        rgb[1] = green[index];
        rgb[2] = blue[index];
        rgb += 3;
    }
}

}  // namespace packor
