#pragma once
// What unpackor's front end pushes decoded rows into: the output writer. The GIF
// writer is its only form.
#include <cstdio>

#include <jpeglib.h>

namespace unpackor {

struct PictureSink {
    // After jpeg_start_decompress: writes the header (the colour map exists).
    void (*begin_output)(j_decompress_ptr cinfo, PictureSink* sink) = nullptr;
    // Writes the `rows_supplied` rows read into `rows`.
    void (*write_rows)(j_decompress_ptr cinfo, PictureSink* sink, JDIMENSION rows_supplied) = nullptr;
    // After the last row.
    void (*end_output)(j_decompress_ptr cinfo, PictureSink* sink) = nullptr;
    FILE* output_file = nullptr;
    JSAMPARRAY rows = nullptr;
    JDIMENSION row_count = 0;
};

}  // namespace unpackor
