#include "convert/packor/packor_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "convert/common/conversion_files.h"
#include "convert/common/converter_messages.h"
#include "convert/common/converter_program.h"
#include "convert/common/converter_progress.h"
#include "convert/common/library_object.h"
#include "convert/common/memory_limit.h"
#include "convert/packor/command_line.h"
#include "convert/packor/jpeg_output_destination.h"
#include "convert/packor/picture_source.h"
#include "platform/machine.h"

namespace packor {
namespace {

// The compression object of the run. Whichever way the run ends (the error
// exit, an interrupt, a program end from elsewhere, or normally), it is
// destroyed exactly once.
struct CompressionObject {
    jpeg_error_mgr err{};
    jpeg_compress_struct cinfo{};

    CompressionObject() {
        cinfo.err = convert::converter_error_manager(err);
        jpeg_create_compress(&cinfo);
        convert::install_interrupt_cleanup(common());
    }
    ~CompressionObject() { convert::destroy_library_object(common()); }
    CompressionObject(const CompressionObject&) = delete;
    CompressionObject& operator=(const CompressionObject&) = delete;

    j_common_ptr common() { return convert::common(&cinfo); }
};

// The whole-picture buffers of the conversion: the reader's, and the
// compressor's coefficients when it makes more than one pass over them (several
// scans, optimized tables).
std::uint64_t whole_picture_bytes(j_compress_ptr cinfo, const PictureSource& source) {
    std::uint64_t bytes = source.whole_picture_bytes;
    if (cinfo->num_scans > 1 || cinfo->optimize_coding) {
        int max_h = 1, max_v = 1;
        for (int c = 0; c < cinfo->num_components; ++c) {
            max_h = std::max(max_h, cinfo->comp_info[c].h_samp_factor);
            max_v = std::max(max_v, cinfo->comp_info[c].v_samp_factor);
        }
        bytes += convert::whole_coefficient_buffers(cinfo->image_width, cinfo->image_height, cinfo->comp_info,
                                                    cinfo->num_components, max_h, max_v);
    }
    return bytes;
}

}  // namespace

int packor_main(int argc, char** argv) {
    convert::set_program_name(argc > 0 ? argv[0] : nullptr, "pkconv");

    CompressionObject object;
    j_compress_ptr cinfo = &object.cinfo;
    convert::limit_memory_by_default(object.common());
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);

    PackorSettings settings;
    const int file_index = scan_switches(cinfo, argc, argv, false, settings);
    const std::optional<convert::ConversionNames> names = convert::conversion_names(argc, argv, file_index);
    if (!names) usage();

    convert::FileHandle input = convert::open_input_file(names->input);
    pc::dos::OutputStream output = convert::create_output_file(input.get(), names->output);

    convert::ConverterProgress progress;
    convert::start_progress(object.common(), progress);

    PictureSource* source = open_picture_source(cinfo, settings.targa_requested, input.get());
    source->input_file = input.get();
    (*source->begin_input)(cinfo, source);

    jpeg_default_colorspace(cinfo);
    scan_switches(cinfo, argc, argv, true, settings);
    // Before the library sets up its buffers, while nothing large is taken.
    convert::refuse_beyond_memory_limit(object.common(), whole_picture_bytes(cinfo, *source));

    use_jpeg_output_destination(cinfo, output.get());
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        convert::act_on_interrupt();
        const JDIMENSION rows = (*source->read_rows)(cinfo, source);
        jpeg_write_scanlines(cinfo, source->rows, rows);
    }
    (*source->end_input)(cinfo, source);
    jpeg_finish_compress(cinfo);
    // The library has flushed the output; a failure to close it still loses the
    // picture's end (a full disk), and one to put it in the old file's place
    // loses all of it: either is reported like the library's own write errors
    // while the object can still report it.
    if (output.close() != 0) convert::raise_error(object.common(), JERR_FILE_WRITE);
    const long warnings = object.err.num_warnings;
    convert::destroy_library_object(object.common());
    input.reset();
    return warnings != 0 ? 2 : 0;
}

}  // namespace packor
