#pragma once
// The JPEG library keeps a whole picture in memory when it must (an interlaced
// GIF, two-pass quantization) and this build of it has no backing store. A tiny
// file can declare 65535 x 65535 pixels; without a limit the run would grab
// gigabytes and push the machine into swap or the out-of-memory killer.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace convert {

// Unless the library was given a limit already (the JPEGMEM environment
// variable), at most half the machine's memory; -maxmemory overrides it. A
// picture beyond it ends with the library's own message and status 1.
void limit_memory_by_default(j_common_ptr cinfo);

}  // namespace convert
