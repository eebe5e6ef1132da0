#pragma once
// Writes the rows the JPEG decompressor delivers as a GIF87a file: one image,
// a global colour table, no interlace, no extensions. It asks the decompressor
// for palette indices (quantization) unless the output is an 8-bit grey, whose
// levels are written as indices. Its own record comes from the library's image
// pool; it reports through the library's error manager. Its LZW coding runs on
// the coding thread of lzw_coding_thread.h, which the caller owns.
#include <cstdio>

#include <jpeglib.h>

namespace unpackor {

class LzwCodingThread;

// What unpackor's front end pushes decoded rows into: the output writer. The GIF
// writer is its only form.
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

// After jpeg_read_header and the switches, before jpeg_start_decompress. The
// front end sets output_file before begin_output. `coding` outlives the
// writer's use and lives on the caller's stack, so that however the run ends
// the thread is stopped and joined.
PictureSink* gif_writer_create(j_decompress_ptr cinfo, LzwCodingThread& coding);

}  // namespace unpackor
