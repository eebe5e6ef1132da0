/*
 * Decodes an interlaced image completely, then serves its rows in display order. The read_rows
 * pointer carries the state: preparation points it at the loader, whose first call decodes
 * everything, switches the pointer to the plain row reader and returns the first row through it.
 * Width and height must be set before preparation, and the library must set up its virtual arrays
 * before the first row is asked for.
 */
#include "convert/packor/gif_reader_interlace.h"

#include "convert/common/converter_messages.h"
#include "convert/common/converter_progress.h"
#include "convert/common/library_object.h"
#include "convert/packor/gif_reader_colour_table.h"
#include "convert/packor/gif_reader_lzw.h"

namespace packor {

namespace {

using convert::common;

// A writable access tells the library that the row will change and must be kept if the array is
// swapped out. The array is requested without pre-zeroing, so rows have to be written, from the
// first one on, before they are read.
JSAMPROW buffer_row(j_compress_ptr cinfo, GifReader& reader, JDIMENSION row, bool writable) {
    return cinfo->mem->access_virt_sarray(common(cinfo), reader.whole_image, row, 1, writable ? TRUE : FALSE)[0];
}

}  // namespace

void prepare_interlaced_image(GifReader& reader) {
    j_compress_ptr cinfo = reader.cinfo;
    reader.whole_image = cinfo->mem->request_virt_sarray(common(cinfo), JPOOL_IMAGE, FALSE, reader.width,
                                                         reader.height, 1);
    reader.whole_picture_bytes = convert::whole_sample_buffer(reader.width, reader.height);
    if (convert::ConverterProgress* progress = convert::progress_of(common(cinfo))) ++progress->extra_passes_total;
    reader.read_rows = load_interlaced_image;
}

void set_interlace_pass_starts(GifReader& reader, JDIMENSION height) {
    // Each start adds the size of the pass before, rounded up. For height 10, pass 1 holds rows 0
    // and 8, pass 2 row 4, pass 3 rows 2 and 6, and pass 4 the five odd rows, so the starts are 2,
    // 3 and 5.
    reader.pass2_start = (height + 7) / 8;
    reader.pass3_start = reader.pass2_start + (height + 3) / 8;
    reader.pass4_start = reader.pass3_start + (height + 1) / 4;
}

JDIMENSION interlaced_buffer_row(const GifReader& reader, JDIMENSION row) {
    // The division drops the offset within the pass. With height 10, row 6 is in buffer row 6 / 4
    // + 3 = 4, and row 9 in 9 / 2 + 5 = 9, the last.
    switch (row % 8) {
    case 0:
        return row / 8;
    case 4:
        return row / 8 + reader.pass2_start;
    case 2:
    case 6:
        return row / 4 + reader.pass3_start;
    default:
        return row / 2 + reader.pass4_start;
    }
}

JDIMENSION load_interlaced_image(j_compress_ptr cinfo, PictureSource* source) {
    auto& reader = static_cast<GifReader&>(*source);
    convert::ConverterProgress* progress = convert::progress_of(common(cinfo));
    for (JDIMENSION row = 0; row < reader.height; ++row) {
        if (progress) {
            progress->pub.pass_counter = static_cast<long>(row);
            progress->pub.pass_limit = static_cast<long>(reader.height);
            progress->pub.progress_monitor(common(cinfo));
        }
        lzw_decode_row(reader, buffer_row(cinfo, reader, row, true), reader.width);
    }
    if (progress) ++progress->extra_passes_done;
    reader.read_rows = read_interlaced_row;
    reader.output_row = 0;
    set_interlace_pass_starts(reader, reader.height);
    return read_interlaced_row(cinfo, source);
}

JDIMENSION read_interlaced_row(j_compress_ptr cinfo, PictureSource* source) {
    auto& reader = static_cast<GifReader&>(*source);
    const JDIMENSION row = interlaced_buffer_row(reader, reader.output_row);
    map_to_rgb(reader, buffer_row(cinfo, reader, row, false), reader.rows[0], reader.width);
    ++reader.output_row;
    return 1;
}

}  // namespace packor
