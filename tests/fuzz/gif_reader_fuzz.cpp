// libFuzzer entry: any bytes as packor's input, through packor's compression
// sequence with the GIF reader, the JPEG thrown away. Errors end the run as the
// library's error exit does; the sanitizers check everything else.
//
// The JPEG goes to /dev/null through the stdio destination packor itself uses:
// after an error inside the compressor, the memory destination's buffer may
// already have been replaced, and who frees which one is not ours to know.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "convert/common/converter_messages.h"
#include "convert/packor/gif_reader.h"

namespace {

struct Stopped {};

void stop(j_common_ptr) { throw Stopped{}; }
void say_nothing(j_common_ptr) {}

// Larger pictures cost the fuzzer time and find nothing new: a full string
// table takes 4096 codes and the interlace passes eight rows.
constexpr unsigned long long largest_picture = 1ull << 14;

// One compression object for the whole process, returned to its idle state
// after every input (the library's jpeg_abort, also the way back from its error
// exit). jpeg_set_defaults gives each input every parameter afresh, and all
// the reader holds lives in the image pool that the abort releases, so an input
// runs as it would on a new object.
struct Compressor {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    FILE* output = nullptr;

    Compressor() {
        cinfo.err = jpeg_std_error(&err);
        err.error_exit = stop;
        err.output_message = say_nothing;
        jpeg_create_compress(&cinfo);
        convert::register_converter_messages(err);
        // The interlace buffer counts against the limit; beyond it the library refuses.
        cinfo.mem->max_memory_to_use = 64L * 1000 * 1000;
        output = std::fopen("/dev/null", "wb");
    }
    ~Compressor() {
        jpeg_destroy_compress(&cinfo);
        if (output) std::fclose(output);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The front end creates the GIF reader only for a first byte "G" and hands
    // it the file from that byte on.
    if (size == 0 || data[0] != 'G') return 0;
    static Compressor compressor;
    if (!compressor.output) return 0;
    FILE* input = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!input) return 0;

    jpeg_compress_struct& cinfo = compressor.cinfo;
    compressor.err.trace_level = static_cast<int>(size & 1);
    try {
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        packor::PictureSource* source = packor::gif_reader_create(&cinfo);
        source->input_file = input;
        source->begin_input(&cinfo, source);
        if (static_cast<unsigned long long>(cinfo.image_width) * cinfo.image_height <= largest_picture) {
            jpeg_default_colorspace(&cinfo);
            jpeg_set_quality(&cinfo, 75, FALSE);
            jpeg_stdio_dest(&cinfo, compressor.output);
            jpeg_start_compress(&cinfo, TRUE);
            while (cinfo.next_scanline < cinfo.image_height) {
                const JDIMENSION rows = source->read_rows(&cinfo, source);
                if (rows != 1 || source->row_count != 1) std::abort();
                jpeg_write_scanlines(&cinfo, source->rows, rows);
            }
            source->end_input(&cinfo, source);
            jpeg_finish_compress(&cinfo);
        }
    } catch (const Stopped&) {
    }
    jpeg_abort_compress(&cinfo);
    std::fclose(input);
    return 0;
}
