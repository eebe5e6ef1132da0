#pragma once
// The JPEG file's comment (COM) markers: printed on the error stream with
// -verbose or -debug, otherwise only stepped over.
#include <cstdio>

#include <jpeglib.h>

namespace unpackor {

// The library's marker processor for COM. Always lets decoding go on.
boolean print_comment_marker(j_decompress_ptr cinfo);

}  // namespace unpackor
