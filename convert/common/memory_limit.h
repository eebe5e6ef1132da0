#pragma once
// The memory limit that refuses a picture before anything is allocated for it.
#include <cstdint>
#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace convert {

// The JPEG library keeps a whole picture in memory when it must (an interlaced
// GIF, a progressive or optimized JPEG, two-pass quantization) and this build of
// it has no backing store. A tiny file can declare 65535 x 65535 pixels; without
// a modest limit the run would grab gigabytes and push the machine into swap or
// the out-of-memory killer. Such a picture is refused before anything is
// allocated for it, with words that say what to do.

// Counted as -maxmemory counts, in millions of bytes: -maxmemory 256m is the default.
constexpr long default_memory_limit = 256L * 1000 * 1000;

// Unless the library was given a limit already (the JPEGMEM environment
// variable), the default limit; -maxmemory overrides it.
void limit_memory_by_default(j_common_ptr cinfo);

// Bytes the library's buffers for a whole picture take: rows x bytes_per_row of
// samples, or rows x blocks_per_row of coefficient blocks.
std::uint64_t whole_sample_buffer(std::uint64_t bytes_per_row, std::uint64_t rows);
std::uint64_t whole_block_buffer(std::uint64_t blocks_per_row, std::uint64_t rows);
// The coefficient buffers of a whole picture of the object's components, each
// padded to whole blocks and whole sampling groups.
std::uint64_t whole_coefficient_buffers(JDIMENSION width, JDIMENSION height, const jpeg_component_info* components,
                                        int component_count, int max_h_samp, int max_v_samp);

// What a picture beyond the limit is told: how much it needs (0: unknown, the
// library found out itself) and the limit, and that -maxmemory sets it.
std::string memory_limit_text(j_common_ptr cinfo, std::uint64_t needed_bytes);

// A picture whose whole-picture buffers need more than the limit ends the
// conversion at once: the text in the message window, the object destroyed,
// status 1. A limit of 0 (or below) is the library's "no limit".
void refuse_beyond_memory_limit(j_common_ptr cinfo, std::uint64_t needed_bytes);

}  // namespace convert
