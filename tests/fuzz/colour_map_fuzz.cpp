// libFuzzer entry: any bytes as a -map colour file. The reader either fills a
// map of at most 256 distinct colours or raises an error; the sanitizers check
// everything else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

#include "convert/common/converter_messages.h"
#include "convert/unpackor/colour_map_file.h"

namespace {

struct Refused {};

void refuse(j_common_ptr) { throw Refused{}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (stream == nullptr) return 0;  // fmemopen refuses an empty buffer
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    convert::register_converter_messages(err);
    err.error_exit = refuse;
    jpeg_create_decompress(&cinfo);
    try {
        unpackor::read_colour_map_file(&cinfo, stream);
        const int n = cinfo.actual_number_of_colors;
        if (n < 1 || n > 256) std::abort();
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (cinfo.colormap[0][i] == cinfo.colormap[0][j] && cinfo.colormap[1][i] == cinfo.colormap[1][j] &&
                    cinfo.colormap[2][i] == cinfo.colormap[2][j])
                    std::abort();
    } catch (const Refused&) {
        const int code = err.msg_code;
        if (code != convert::msg_colour_map_invalid && code != JERR_QUANT_MANY_COLORS) std::abort();
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(stream);
    return 0;
}
