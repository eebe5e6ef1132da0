#pragma once
// The library's data source for the JPEG input: what jpeg_stdio_src does, with
// each read of the file a marked call (library_object.h), since the input
// may be a pipe that never delivers and a signal must still end the run.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace unpackor {

// An empty file is the library's JERR_INPUT_EMPTY; a file that ends early is
// its warning JWRN_JPEG_EOF, and a made-up end-of-image marker follows.
void use_jpeg_input_source(j_decompress_ptr cinfo, FILE* input);

}  // namespace unpackor
