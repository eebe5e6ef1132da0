/*
 * Feeds the JPEG library from a FILE through one buffer. use_jpeg_input_source allocates the
 * record and installs the callbacks; the library then calls init_source before reading,
 * fill_input_buffer when the buffer runs dry and skip_input_data to pass over bytes. They share
 * next_input_byte and bytes_in_buffer, which the library itself advances as it reads.
 */
#include "convert/unpackor/jpeg_input_source.h"

#include <jerror.h>

#include <type_traits>

#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"
#include "formats/jpeg/markers.h"

namespace unpackor {
namespace {

constexpr size_t buffer_size = 4096;

struct InputSource {
    jpeg_source_mgr pub;  // first: the library's pointer is the record's
    FILE* file;
    JOCTET* buffer;
    bool start_of_file;
};
// The record lives in the library's pool, which never runs destructors.
static_assert(std::is_trivially_destructible_v<InputSource>);

InputSource& source_of(j_decompress_ptr cinfo) { return *reinterpret_cast<InputSource*>(cinfo->src); }

void init_source(j_decompress_ptr cinfo) { source_of(cinfo).start_of_file = true; }

boolean fill_input_buffer(j_decompress_ptr cinfo) {
    InputSource& source = source_of(cinfo);
    size_t count = 0;
    {
        const convert::InterruptibleWait wait;
        count = std::fread(source.buffer, 1, buffer_size, source.file);
    }
    if (count == 0) {
        if (source.start_of_file) convert::raise_error(convert::common(cinfo), JERR_INPUT_EMPTY);
        convert::raise_warning(convert::common(cinfo), JWRN_JPEG_EOF);
        // The made-up marker overwrites a buffer already used up. Every further call at the end
        // makes it again, so a skip beyond the end still gains two bytes a turn and stops.
        source.buffer[0] = formats::jpeg::marker_prefix;
        source.buffer[1] = formats::jpeg::marker_end_of_image;
        count = 2;
    }
    source.pub.next_input_byte = source.buffer;
    source.pub.bytes_in_buffer = count;
    source.start_of_file = false;
    return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& pub = source_of(cinfo).pub;
    // With 1000 bytes buffered, a skip of 5000 leaves 4000 to go, refills, and after a full read
    // of 4096 ends with 96 buffered. The refill's result needs no check, since it never returns
    // FALSE.
    while (static_cast<size_t>(count) > pub.bytes_in_buffer) {
        count -= static_cast<long>(pub.bytes_in_buffer);
        fill_input_buffer(cinfo);
    }
    pub.next_input_byte += count;
    pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void term_source(j_decompress_ptr) {}

}  // namespace

void use_jpeg_input_source(j_decompress_ptr cinfo, FILE* input) {
    auto* source = static_cast<InputSource*>(
        (*cinfo->mem->alloc_small)(convert::common(cinfo), JPOOL_PERMANENT, sizeof(InputSource)));
    source->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(convert::common(cinfo), JPOOL_PERMANENT, buffer_size * sizeof(JOCTET)));
    source->file = input;
    source->start_of_file = true;
    source->pub.init_source = init_source;
    source->pub.fill_input_buffer = fill_input_buffer;
    source->pub.skip_input_data = skip_input_data;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = term_source;
    // An empty buffer sends the library's first read through fill_input_buffer; nothing is read
    // from the file here.
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    cinfo->src = &source->pub;
}

}  // namespace unpackor
