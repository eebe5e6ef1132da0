#pragma once
// What packor's front end pulls RGB rows from: the input reader, chosen by the
// file's first byte. The GIF reader is its only form.
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace packor {

struct PictureSource {
    // Reads the file up to the image data and fills the image description.
    void (*begin_input)(j_compress_ptr cinfo, PictureSource* source) = nullptr;
    // Puts the next rows into `rows`; returns their count.
    JDIMENSION (*read_rows)(j_compress_ptr cinfo, PictureSource* source) = nullptr;
    // Called once after the last row.
    void (*end_input)(j_compress_ptr cinfo, PictureSource* source) = nullptr;
    FILE* input_file = nullptr;
    JSAMPARRAY rows = nullptr;
    JDIMENSION row_count = 0;
    // What the reader keeps of the whole picture (an interlaced GIF), in bytes.
    std::uint64_t whole_picture_bytes = 0;
};

// The reader for the open input, the first byte read and put back; an input
// that no reader takes ends the program through the library's error exit.
PictureSource* open_picture_source(j_compress_ptr cinfo, bool targa_requested, FILE* input);

}  // namespace packor
