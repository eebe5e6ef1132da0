#include "convert/unpackor/unpackor_run.h"

#include <jerror.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "convert/common/conversion_files.h"
#include "convert/common/converter_messages.h"
#include "convert/common/converter_program.h"
#include "convert/common/converter_progress.h"
#include "convert/common/library_object.h"
#include "convert/common/memory_limit.h"
#include "convert/unpackor/command_line.h"
#include "convert/unpackor/comment_marker.h"
#include "convert/unpackor/gif_writer.h"
#include "convert/unpackor/jpeg_input_source.h"
#include "convert/unpackor/lzw_coding_thread.h"
#include "platform/machine.h"

namespace {

// The decompression object for the run. The library's error exit and the
// interrupt clean-up destroy it themselves before the program ends; whichever
// way comes first, it is destroyed once.
class Decompressor {
public:
    Decompressor() {
        cinfo.err = convert::converter_error_manager(err);
        jpeg_create_decompress(&cinfo);
    }
    ~Decompressor() { convert::destroy_library_object(common()); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    j_common_ptr common() { return convert::common(&cinfo); }

    jpeg_error_mgr err{};
    jpeg_decompress_struct cinfo{};
};

// The whole-picture buffers of the decompression: the coefficients of a file of
// several scans, and the pixels that two-pass quantization goes over twice.
std::uint64_t whole_picture_bytes(j_decompress_ptr cinfo) {
    jpeg_calc_output_dimensions(cinfo);
    std::uint64_t bytes = 0;
    if (cinfo->progressive_mode || cinfo->comps_in_scan < cinfo->num_components)
        bytes += convert::whole_coefficient_buffers(cinfo->image_width, cinfo->image_height, cinfo->comp_info,
                                                    cinfo->num_components, cinfo->max_h_samp_factor,
                                                    cinfo->max_v_samp_factor);
    if (cinfo->quantize_colors && cinfo->two_pass_quantize && cinfo->colormap == nullptr &&
        cinfo->out_color_components == 3) {
        const std::uint64_t strip = static_cast<std::uint64_t>(std::max(cinfo->rec_outbuf_height, 1));
        const std::uint64_t rows = (cinfo->output_height + strip - 1) / strip * strip;
        bytes += convert::whole_sample_buffer(std::uint64_t{cinfo->output_width} * 3, rows);
    }
    return bytes;
}

}  // namespace

int unpackor_main(int argc, char** argv) {
    convert::set_program_name(argc > 0 ? argv[0] : nullptr, "upconv");

    Decompressor decompressor;
    jpeg_decompress_struct* cinfo = &decompressor.cinfo;
    jpeg_set_marker_processor(cinfo, JPEG_COM, unpackor::print_comment_marker);
    convert::install_interrupt_cleanup(decompressor.common());
    convert::limit_memory_by_default(decompressor.common());

    const unpackor::SwitchScan first = unpackor::scan_switches(cinfo, argc, argv, false);
    const std::optional<convert::ConversionNames> names = convert::conversion_names(argc, argv, first.first_file);
    if (!names) unpackor::usage_exit();

    convert::FileHandle input = convert::open_input_file(names->input);
    pc::dos::OutputStream output = convert::create_output_file(input.get(), names->output);

    convert::ConverterProgress progress;
    convert::start_progress(decompressor.common(), progress);

    unpackor::use_jpeg_input_source(cinfo, input.get());
    jpeg_read_header(cinfo, TRUE);

    const unpackor::SwitchScan real = unpackor::scan_switches(cinfo, argc, argv, true);
    if (real.requested_format != unpackor::format_gif)
        convert::raise_error(decompressor.common(), convert::msg_unsupported_output_format);
    // After the files and the object: whatever ends the run, the coding thread
    // is stopped and joined first.
    unpackor::LzwCodingThread coding;
    unpackor::PictureSink* sink = unpackor::gif_writer_create(cinfo, coding);
    sink->output_file = output.get();
    // Before the library sets up its buffers, while nothing large is taken.
    convert::refuse_beyond_memory_limit(decompressor.common(), whole_picture_bytes(cinfo));

    jpeg_start_decompress(cinfo);
    (*sink->begin_output)(cinfo, sink);
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION rows = jpeg_read_scanlines(cinfo, sink->rows, sink->row_count);
        (*sink->write_rows)(cinfo, sink, rows);
        convert::act_on_interrupt();
    }
    // A last pass run inside the writer's end counts as done.
    progress.pub.completed_passes = progress.pub.total_passes;
    (*sink->end_output)(cinfo, sink);
    jpeg_finish_decompress(cinfo);

    // Closed while the library object still exists, so that a failing close
    // (the last of the data not reaching the disk, or the complete picture not
    // taking the old file's place) is reported like any other write error.
    if (output.close() != 0) convert::raise_error(decompressor.common(), JERR_FILE_WRITE);
    const long warnings = decompressor.err.num_warnings;
    return warnings != 0 ? 2 : 0;
}
