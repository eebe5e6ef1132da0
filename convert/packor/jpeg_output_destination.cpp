/*
 * Gathers the compressed bytes in one fixed buffer and writes them to a C stream. The library
 * calls init_destination at the start, empty_output_buffer whenever the buffer is full and
 * term_destination at the end, all sharing the record behind cinfo->dest. The stream stays the
 * caller's: it is flushed here but not closed.
 */
#include "convert/packor/jpeg_output_destination.h"

#include <jerror.h>

#include <type_traits>

#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"

namespace packor {
namespace {

constexpr size_t buffer_size = 4096;

struct OutputDestination {
    jpeg_destination_mgr pub;  // first: the library's pointer is the record's
    FILE* file;
    JOCTET* buffer;
};
// The record lives in the library's pool, which never runs destructors.
static_assert(std::is_trivially_destructible_v<OutputDestination>);

OutputDestination& destination_of(j_compress_ptr cinfo) {
    // Valid only while cinfo->dest points to the pub member of an OutputDestination, as
    // use_jpeg_output_destination sets it.
    return *reinterpret_cast<OutputDestination*>(cinfo->dest);
}

void write_or_fail(j_compress_ptr cinfo, size_t count) {
    OutputDestination& destination = destination_of(cinfo);
    bool written = false;
    {
        // The inner block ends the wait before raise_error, which does not return.
        const convert::InterruptibleWait wait;
        written = std::fwrite(destination.buffer, 1, count, destination.file) == count;
    }
    if (!written) convert::raise_error(convert::common(cinfo), JERR_FILE_WRITE);
}

void start_buffer(OutputDestination& destination) {
    destination.pub.next_output_byte = destination.buffer;
    destination.pub.free_in_buffer = buffer_size;
}

void init_destination(j_compress_ptr cinfo) { start_buffer(destination_of(cinfo)); }

boolean empty_output_buffer(j_compress_ptr cinfo) {
    // Writes the whole buffer whatever next_output_byte and free_in_buffer say, as the library's
    // contract asks. Returning TRUE lets compression go on; FALSE would suspend it.
    write_or_fail(cinfo, buffer_size);
    start_buffer(destination_of(cinfo));
    return TRUE;
}

void term_destination(j_compress_ptr cinfo) {
    OutputDestination& destination = destination_of(cinfo);
    // What is not free is still pending: 4000 free bytes leave 96 to write.
    const size_t count = buffer_size - destination.pub.free_in_buffer;
    if (count > 0) write_or_fail(cinfo, count);
    bool flushed = false;
    {
        const convert::InterruptibleWait wait;
        // Bytes that fwrite accepted may still sit in the stream's own buffer, so a full disk may
        // show only here.
        flushed = std::fflush(destination.file) == 0;
    }
    if (!flushed || std::ferror(destination.file)) convert::raise_error(convert::common(cinfo), JERR_FILE_WRITE);
}

}  // namespace

void use_jpeg_output_destination(j_compress_ptr cinfo, FILE* output) {
    // The permanent pool keeps record and buffer until the compression object is destroyed, beyond
    // the end of a single image.
    auto* destination = static_cast<OutputDestination*>(
        (*cinfo->mem->alloc_small)(convert::common(cinfo), JPOOL_PERMANENT, sizeof(OutputDestination)));
    destination->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(convert::common(cinfo), JPOOL_PERMANENT, buffer_size * sizeof(JOCTET)));
    destination->file = output;
    destination->pub.init_destination = init_destination;
    destination->pub.empty_output_buffer = empty_output_buffer;
    destination->pub.term_destination = term_destination;
    cinfo->dest = &destination->pub;
}

}  // namespace packor
