/*
 * Chooses the reader by peeking at a single byte; each refusal raises a library error that does
 * not return, so the caller gets a reader or nothing.
 */
#include "convert/packor/picture_source.h"

#include <jerror.h>

#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"
#include "convert/packor/gif_reader.h"

namespace packor {

PictureSource* open_picture_source(j_compress_ptr cinfo, bool targa_requested, FILE* input) {
    const j_common_ptr common = convert::common(cinfo);
    if (targa_requested) convert::raise_error(common, convert::msg_targa_not_compiled);
    // The input may be a pipe that never delivers.
    const int first = convert::interruptible_getc(input);
    if (first == EOF) convert::raise_error(common, JERR_INPUT_EMPTY);
    // The reader parses from the file's start and needs this byte again. C guarantees one byte of
    // push-back, which is all that is used.
    if (std::ungetc(first, input) == EOF) convert::raise_error(common, convert::msg_ungetc_failed);
    if (first == 'G') return gif_reader_create(cinfo);
    convert::raise_error(common, convert::msg_unknown_input_format);
}

}  // namespace packor
