// libFuzzer entry: any bytes as a JPEG file for unpackor, behind one byte that
// picks the settings the switches could make (quantizer, dither, DCT, scale,
// grey, an external map, the comment printer's tracing). The file is decoded,
// quantized and written by the GIF writer to /dev/null; the written stream is
// checked by its own invariants, the sanitizers check everything else. Run it
// with -close_fd_mask=2: the comment printer's traced text is not wanted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

#include "convert/common/converter_messages.h"
#include "convert/unpackor/comment_marker.h"
#include "convert/unpackor/gif_writer.h"
#include "convert/unpackor/lzw_coding_thread.h"

namespace {

// Pictures the library would spend long on without finding anything new; the
// writer's string table fills after 4096 codes.
constexpr unsigned long long pixel_cap = 1ull << 14;

struct Refused {};

void refuse(j_common_ptr) { throw Refused{}; }
void quiet(j_common_ptr) {}

FILE* null_output() {
    static FILE* file = std::fopen("/dev/null", "wb");
    return file;
}

void apply_settings(jpeg_decompress_struct& cinfo, uint8_t choice) {
    switch (choice & 3) {
        case 0:
            break;  // two-pass, the default
        case 1:
            cinfo.two_pass_quantize = FALSE;
            break;
        case 2:
            cinfo.out_color_space = JCS_GRAYSCALE;
            break;
        case 3: {
            // An external map, as -map makes it.
            if (cinfo.out_color_components != 3 && cinfo.jpeg_color_space != JCS_YCbCr &&
                cinfo.jpeg_color_space != JCS_RGB)
                break;
            cinfo.colormap = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, 256, 3);
            for (int i = 0; i < 7; ++i) {
                cinfo.colormap[0][i] = static_cast<JSAMPLE>(i * 40);
                cinfo.colormap[1][i] = static_cast<JSAMPLE>(255 - i * 30);
                cinfo.colormap[2][i] = static_cast<JSAMPLE>((i * 97) & 0xFF);
            }
            cinfo.actual_number_of_colors = 7;
            cinfo.quantize_colors = TRUE;
            break;
        }
    }
    static constexpr J_DITHER_MODE dithers[] = {JDITHER_FS, JDITHER_NONE, JDITHER_ORDERED, JDITHER_FS};
    cinfo.dither_mode = dithers[(choice >> 2) & 3];
    static constexpr J_DCT_METHOD methods[] = {JDCT_ISLOW, JDCT_IFAST, JDCT_FLOAT, JDCT_ISLOW};
    cinfo.dct_method = methods[(choice >> 4) & 3];
    if ((choice & 0x40) != 0) {
        cinfo.scale_num = 1;
        cinfo.scale_denom = 4;
    }
    if ((choice & 0x80) != 0) {
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.desired_number_of_colors = 17;
        cinfo.quantize_colors = TRUE;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || null_output() == nullptr) return 0;
    const uint8_t choice = data[0];
    // A new object for each input: one kept for the process would carry the
    // tables of one file into the next, and a file without its own would be
    // decoded with them.
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    convert::register_converter_messages(err);
    err.error_exit = refuse;
    err.output_message = quiet;
    jpeg_create_decompress(&cinfo);
    jpeg_set_marker_processor(&cinfo, JPEG_COM, unpackor::print_comment_marker);
    // Tracing only for some inputs: it prints every comment byte.
    err.trace_level = (choice & 0x3) == 0x3 && (choice & 0x80) != 0 ? 1 : 0;
    try {
        jpeg_mem_src(&cinfo, data + 1, static_cast<unsigned long>(size - 1));
        jpeg_read_header(&cinfo, TRUE);
        err.trace_level = 0;
        if (static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height <= pixel_cap) {
            apply_settings(cinfo, choice);
            unpackor::LzwCodingThread coding;
            unpackor::PictureSink* sink = unpackor::gif_writer_create(&cinfo, coding);
            sink->output_file = null_output();
            jpeg_start_decompress(&cinfo);
            (*sink->begin_output)(&cinfo, sink);
            while (cinfo.output_scanline < cinfo.output_height) {
                const JDIMENSION rows = jpeg_read_scanlines(&cinfo, sink->rows, sink->row_count);
                if (rows != 1) std::abort();
                // Every index must lie inside the colour table that was written.
                const int colours = cinfo.quantize_colors ? cinfo.actual_number_of_colors : 256;
                for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
                    if (sink->rows[0][x] >= colours) std::abort();
                (*sink->write_rows)(&cinfo, sink, rows);
            }
            (*sink->end_output)(&cinfo, sink);
            jpeg_finish_decompress(&cinfo);
        }
    } catch (const Refused&) {
    }
    jpeg_destroy_decompress(&cinfo);
    return 0;
}
