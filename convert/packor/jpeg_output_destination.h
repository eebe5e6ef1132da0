#pragma once
// The library's destination for the JPEG output: what jpeg_stdio_dest does,
// with each write a marked call (library_object.h), since the output may be
// a pipe that nobody empties and a signal must still end the run.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace packor {

// A write that fails is the library's JERR_FILE_WRITE.
void use_jpeg_output_destination(j_compress_ptr cinfo, FILE* output);

}  // namespace packor
