#pragma once
// The GIF reader's byte input. Every read demands its bytes: a file that ends
// early, anywhere, is the library's "Premature end of input file".
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "convert/packor/gif_reader_record.h"

namespace packor {

// One byte; end of file raises JERR_INPUT_EOF.
int read_gif_byte(GifReader& reader);

// Up to `count` bytes in one read; true when all of them came.
bool read_gif_bytes(GifReader& reader, JOCTET* destination, size_t count);

// `count` bytes in one read, or JERR_INPUT_EOF.
void read_gif_bytes_or_fail(GifReader& reader, JOCTET* destination, size_t count);

// A data sub-block: its count byte, then that many bytes into `destination`
// (room for 255). Returns the count; 0 is the terminator.
int read_gif_sub_block(GifReader& reader, JOCTET* destination);

// Reads sub-blocks up to and including the terminator.
void skip_gif_sub_blocks(GifReader& reader);

}  // namespace packor
