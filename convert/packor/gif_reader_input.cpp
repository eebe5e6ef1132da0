/*
 * Fetches the GIF's bytes from the C stream, singly or in blocks, and turns a short read into the
 * library's end-of-input error, which does not return. Sub-blocks combine both forms, a count byte
 * and then a block of that length.
 */
#include "convert/packor/gif_reader_input.h"

#include <array>
#include <cstdio>

#include <jerror.h>

#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"

namespace packor {

namespace {

[[noreturn]] void fail_at_end_of_input(GifReader& reader) {
    convert::raise_error(convert::common(reader.cinfo), JERR_INPUT_EOF);
}

}  // namespace

int read_gif_byte(GifReader& reader) {
    // The input may be a pipe that never delivers: each read may block.
    const int byte = convert::interruptible_getc(reader.input_file);
    if (byte == EOF) fail_at_end_of_input(reader);
    return byte;
}

bool read_gif_bytes(GifReader& reader, JOCTET* destination, size_t count) {
    // Covers the fread, which may block on a pipe, and is gone before the caller raises an error.
    const convert::InterruptibleWait wait;
    return std::fread(destination, 1, count, reader.input_file) == count;
}

void read_gif_bytes_or_fail(GifReader& reader, JOCTET* destination, size_t count) {
    if (!read_gif_bytes(reader, destination, count)) fail_at_end_of_input(reader);
}

int read_gif_sub_block(GifReader& reader, JOCTET* destination) {
    const int count = read_gif_byte(reader);
    if (count > 0) read_gif_bytes_or_fail(reader, destination, static_cast<size_t>(count));
    return count;
}

void skip_gif_sub_blocks(GifReader& reader) {
    // Each sub-block overwrites the one before; a one-byte count is at most 255, so it fits.
    std::array<JOCTET, 256> scratch;
    while (read_gif_sub_block(reader, scratch.data()) != 0) {
    }
}

}  // namespace packor
