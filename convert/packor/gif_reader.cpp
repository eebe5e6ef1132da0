#include "convert/packor/gif_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>

#include <jerror.h>

#include "convert/common/converter_messages.h"
#include "convert/common/converter_progress.h"
#include "convert/common/library_object.h"
#include "convert/common/memory_limit.h"
#include "convert/packor/gif_lzw.h"
#include "formats/gif/block_walker.h"
#include "formats/gif/gif_blocks.h"

namespace packor {

namespace {

namespace gif = formats::gif;
using convert::common;

// ---- Byte input: every read demands its bytes; a file that ends early,
// anywhere, is the library's "Premature end of input file".

[[noreturn]] void fail_at_end_of_input(GifReader& reader) {
    convert::raise_error(convert::common(reader.cinfo), JERR_INPUT_EOF);
}

// One byte; end of file raises JERR_INPUT_EOF.
int read_gif_byte(GifReader& reader) {
    // The input may be a pipe that never delivers: each read may block.
    const int byte = convert::interruptible_getc(reader.input_file);
    if (byte == EOF) fail_at_end_of_input(reader);
    return byte;
}

// Up to `count` bytes in one read; true when all of them came.
bool read_gif_bytes(GifReader& reader, JOCTET* destination, size_t count) {
    const convert::InterruptibleWait wait;
    return std::fread(destination, 1, count, reader.input_file) == count;
}

// `count` bytes in one read, or JERR_INPUT_EOF.
void read_gif_bytes_or_fail(GifReader& reader, JOCTET* destination, size_t count) {
    if (!read_gif_bytes(reader, destination, count)) fail_at_end_of_input(reader);
}

}  // namespace

int GifFileInput::get_byte() { return read_gif_byte(*reader); }

size_t GifFileInput::read(std::span<uint8_t> out) {
    read_gif_bytes_or_fail(*reader, out.data(), out.size());
    return out.size();
}

void set_interlace_pass_starts(GifReader& reader, JDIMENSION height) {
    reader.pass2_start = (height + 7) / 8;
    reader.pass3_start = reader.pass2_start + (height + 3) / 8;
    reader.pass4_start = reader.pass3_start + (height + 1) / 4;
}

JDIMENSION interlaced_buffer_row(const GifReader& reader, JDIMENSION row) {
    switch (row % 8) {
    case 0:
        return row / 8;
    case 4:
        return row / 8 + reader.pass2_start;
    case 2:
    case 6:
        return row / 4 + reader.pass3_start;
    default:
        return row / 2 + reader.pass4_start;
    }
}

namespace {

// ---- The palette

// Takes the table from the image pool, all black.
void allocate_colour_table(GifReader& reader) {
    reader.colour_table =
        reader.cinfo->mem->alloc_sarray(convert::common(reader.cinfo), JPOOL_IMAGE, 256, 3);
    // Indices that no table of the file sets come out black.
    for (int component = 0; component < 3; ++component) std::fill_n(reader.colour_table[component], 256, JSAMPLE{0});
}

// `entries` red, green, blue triples from the file into entries 0 to entries - 1.
void read_colour_table(GifReader& reader, int entries) {
    for (int i = 0; i < entries; ++i) {
        for (int component = 0; component < 3; ++component)
            reader.colour_table[component][i] = static_cast<JSAMPLE>(read_gif_byte(reader));
    }
}

// `count` pixels, three samples each. `indices` may lie in the last third of
// the same row as `rgb` (at rgb + 2 * count): each index is read before any
// sample overwrites it.
void map_to_rgb(const GifReader& reader, const JSAMPLE* indices, JSAMPLE* rgb, JDIMENSION count) {
    const JSAMPLE* const red = reader.colour_table[0];
    const JSAMPLE* const green = reader.colour_table[1];
    const JSAMPLE* const blue = reader.colour_table[2];
    for (JDIMENSION i = 0; i < count; ++i) {
        const JSAMPLE index = indices[i];
        rgb[0] = red[index];
        rgb[1] = green[index];
        rgb[2] = blue[index];
        rgb += 3;
    }
}

// ---- Interlaced images: the whole image is decoded into a virtual sample
// array of the library on the first row request, then handed out in display
// order.

JSAMPROW buffer_row(j_compress_ptr cinfo, GifReader& reader, JDIMENSION row, bool writable) {
    return cinfo->mem->access_virt_sarray(common(cinfo), reader.whole_image, row, 1, writable ? TRUE : FALSE)[0];
}

// read_rows once the image is loaded.
JDIMENSION read_interlaced_row(j_compress_ptr cinfo, PictureSource* source) {
    auto& reader = static_cast<GifReader&>(*source);
    const JDIMENSION row = interlaced_buffer_row(reader, reader.output_row);
    map_to_rgb(reader, buffer_row(cinfo, reader, row, false), reader.rows[0], reader.width);
    ++reader.output_row;
    return 1;
}

// read_rows of an interlaced image before its first row: decodes the whole
// image, then serves the first row.
JDIMENSION load_interlaced_image(j_compress_ptr cinfo, PictureSource* source) {
    auto& reader = static_cast<GifReader&>(*source);
    convert::ConverterProgress* progress = convert::progress_of(common(cinfo));
    for (JDIMENSION row = 0; row < reader.height; ++row) {
        if (progress) {
            progress->pub.pass_counter = static_cast<long>(row);
            progress->pub.pass_limit = static_cast<long>(reader.height);
            progress->pub.progress_monitor(common(cinfo));
        }
        lzw_decode_row(reader, buffer_row(cinfo, reader, row, true), reader.width);
    }
    if (progress) ++progress->extra_passes_done;
    reader.read_rows = read_interlaced_row;
    reader.output_row = 0;
    set_interlace_pass_starts(reader, reader.height);
    return read_interlaced_row(cinfo, source);
}

// Asks the library for the buffer and counts the load as one extra pass of the
// progress display.
void prepare_interlaced_image(GifReader& reader) {
    j_compress_ptr cinfo = reader.cinfo;
    reader.whole_image = cinfo->mem->request_virt_sarray(common(cinfo), JPOOL_IMAGE, FALSE, reader.width,
                                                         reader.height, 1);
    reader.whole_picture_bytes = convert::whole_sample_buffer(reader.width, reader.height);
    if (convert::ConverterProgress* progress = convert::progress_of(common(cinfo))) ++progress->extra_passes_total;
    reader.read_rows = load_interlaced_image;
}

// ---- The file's header and the image descriptor

JDIMENSION read_straight_row(j_compress_ptr, PictureSource* source) {
    auto& reader = static_cast<GifReader&>(*source);
    JSAMPROW row = reader.rows[0];
    // The indices go into the row's last third and are widened in place.
    JSAMPLE* indices = row + 2 * reader.width;
    lzw_decode_row(reader, indices, reader.width);
    map_to_rgb(reader, indices, row, reader.width);
    return 1;
}

void end_input(j_compress_ptr, PictureSource*) {}

// The signature, the logical screen and its global colour table. Returns the
// table length the screen descriptor gives, present or not.
int read_header(GifReader& reader) {
    j_compress_ptr cinfo = reader.cinfo;
    std::array<JOCTET, 7> bytes{};
    if (!read_gif_bytes(reader, bytes.data(), 6) || bytes[0] != 'G' || bytes[1] != 'I' || bytes[2] != 'F')
        convert::raise_error(common(cinfo), convert::msg_gif_not_a_gif);
    const bool known_version =
        (bytes[3] == '8' && bytes[4] == '7' && bytes[5] == 'a') || (bytes[3] == '8' && bytes[4] == '9' && bytes[5] == 'a');
    if (!known_version)
        convert::raise_trace(common(cinfo), 1, convert::msg_gif_bad_version, {bytes[3], bytes[4], bytes[5]});

    // Screen width and height, colour resolution, sort flag and background
    // index play no part in the JPEG.
    read_gif_bytes_or_fail(reader, bytes.data(), gif::screen_descriptor_bytes);
    const uint8_t flags = bytes[4];
    const int table_length = static_cast<int>(gif::colour_table_entries(flags));
    if (bytes[6] != 0 && bytes[6] != 49) convert::raise_trace(common(cinfo), 1, convert::msg_gif_nonsquare);
    if (flags & gif::colour_table_present) read_colour_table(reader, table_length);
    return table_length;
}

// A byte between blocks is warned of and passed over.
class WarnOfStrays final : public gif::WalkPolicy {
public:
    explicit WarnOfStrays(j_common_ptr cinfo) : cinfo_(cinfo) {}
    bool stray_byte(uint8_t byte) override {
        convert::raise_warning(cinfo_, convert::msg_gif_bogus_char, {byte});
        return true;
    }

private:
    j_common_ptr cinfo_;
};

// Everything up to the first image descriptor.
void skip_to_image(GifReader& reader) {
    j_common_ptr cinfo = common(reader.cinfo);
    WarnOfStrays policy(cinfo);
    gif::BlockWalker walker(reader.input, policy);
    for (;;) {
        const gif::Block block = walker.next_block();
        switch (block.kind) {
        case gif::Block::Kind::trailer:
            convert::raise_error(cinfo, convert::msg_gif_too_few_images);
        case gif::Block::Kind::extension:
            convert::raise_trace(cinfo, 1, convert::msg_gif_extension, {block.byte});
            walker.skip_extension();
            break;
        case gif::Block::Kind::image:
            return;
        case gif::Block::Kind::end:
        case gif::Block::Kind::refused:
            // The input raises at the end of the file, and every stray byte goes on.
            fail_at_end_of_input(reader);
        }
    }
}

// A picture the compressor cannot take is refused before any buffer is sized
// by it, with the library's own words for it.
void check_dimensions(const GifReader& reader) {
    if (reader.width == 0 || reader.height == 0) convert::raise_error(common(reader.cinfo), JERR_EMPTY_IMAGE);
    if (reader.width > JPEG_MAX_DIMENSION || reader.height > JPEG_MAX_DIMENSION)
        convert::raise_error(common(reader.cinfo), JERR_IMAGE_TOO_BIG, {JPEG_MAX_DIMENSION});
}

void begin_input(j_compress_ptr cinfo, PictureSource* source) {
    auto& reader = static_cast<GifReader&>(*source);
    allocate_colour_table(reader);
    int table_length = read_header(reader);
    skip_to_image(reader);

    // Left and top position and the sort flag play no part either.
    std::array<JOCTET, gif::image_descriptor_bytes> descriptor{};
    read_gif_bytes_or_fail(reader, descriptor.data(), descriptor.size());
    reader.width = gif::little_endian_word(&descriptor[4]);
    reader.height = gif::little_endian_word(&descriptor[6]);
    const uint8_t flags = descriptor[8];
    reader.interlaced = (flags & gif::image_interlaced) != 0;
    if (flags & gif::colour_table_present) {
        // Over the global table's first entries; those above keep its colours.
        table_length = static_cast<int>(gif::colour_table_entries(flags));
        read_colour_table(reader, table_length);
    }

    const int min_code_size = read_gif_byte(reader);
    if (min_code_size < 2 || min_code_size > 11)
        convert::raise_error(common(cinfo), convert::msg_gif_bogus_code_size, {min_code_size});
    check_dimensions(reader);

    lzw_allocate_tables(reader);
    reader.start(min_code_size);

    if (reader.interlaced)
        prepare_interlaced_image(reader);
    else
        reader.read_rows = read_straight_row;

    reader.rows = cinfo->mem->alloc_sarray(common(cinfo), JPOOL_IMAGE, reader.width * 3, 1);
    reader.row_count = 1;
    cinfo->image_width = reader.width;
    cinfo->image_height = reader.height;
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    cinfo->data_precision = 8;
    convert::raise_trace(common(cinfo), 1, convert::msg_gif_image,
                         {static_cast<int>(reader.width), static_cast<int>(reader.height), table_length});
}

}  // namespace

PictureSource* gif_reader_create(j_compress_ptr cinfo) {
    void* memory = cinfo->mem->alloc_small(common(cinfo), JPOOL_IMAGE, sizeof(GifReader));
    GifReader* reader = std::construct_at(static_cast<GifReader*>(memory));
    reader->cinfo = cinfo;
    reader->input.reader = reader;
    reader->begin_input = begin_input;
    reader->end_input = end_input;
    return reader;
}

}  // namespace packor
