#include "convert/unpackor/gif_writer.h"

#include <jerror.h>

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"
#include "convert/unpackor/lzw_coding_thread.h"
#include "formats/gif/gif_blocks.h"

namespace unpackor {

namespace {

namespace gif = formats::gif;

// A GIF stores its sizes in 16 bits.
constexpr JDIMENSION gif_dimension_limit = 65535;
constexpr int gif_colour_limit = 256;

struct GifWriter : PictureSink {
    j_decompress_ptr cinfo = nullptr;
    LzwCodingThread* coding = nullptr;
};
// The record lives in the library's pool, which never runs destructors.
static_assert(std::is_trivially_destructible_v<GifWriter>);

using convert::common;

// The output may be a pipe that nobody empties: each write may block.
void put_byte(FILE* file, int value) {
    const convert::InterruptibleWait wait;
    std::putc(value & 0xFF, file);
}

void put_word(FILE* file, JDIMENSION value) {
    put_byte(file, static_cast<int>(value & 0xFF));
    put_byte(file, static_cast<int>((value >> 8) & 0xFF));
}

// The coder's sub-blocks, as the coding thread hands them back.
void write_blocks(GifWriter& writer, std::span<const std::uint8_t> blocks) {
    // The output may be a pipe that nobody empties: the write may block.
    const bool written = [&] {
        const convert::InterruptibleWait wait;
        return std::fwrite(blocks.data(), 1, blocks.size(), writer.output_file) == blocks.size();
    }();
    if (!written) convert::raise_error(common(writer.cinfo), JERR_FILE_WRITE);
}

// A write error here is sticky in the stream and caught by the final check.
void write_header(GifWriter& writer, int colours, JSAMPARRAY map) {
    j_decompress_ptr cinfo = writer.cinfo;
    if (colours > gif_colour_limit) convert::raise_error(common(cinfo), convert::msg_gif_too_many_colours, {colours});
    int bits = 1;
    while ((1 << bits) < colours) ++bits;
    const int table_size = 1 << bits;
    const int minimum_code_size = bits < 2 ? 2 : bits;

    FILE* out = writer.output_file;
    for (const char c : {'G', 'I', 'F', '8', '7', 'a'}) put_byte(out, c);
    put_word(out, cinfo->output_width);
    put_word(out, cinfo->output_height);
    put_byte(out, gif::colour_table_present | ((bits - 1) << 4) | (bits - 1));
    put_byte(out, 0);  // background colour index
    put_byte(out, 0);  // no aspect ratio
    const int shift = cinfo->data_precision - 8;
    for (int i = 0; i < table_size; ++i) {
        int red = 0, green = 0, blue = 0;
        if (i < colours) {
            if (map != nullptr) {
                if (cinfo->out_color_space == JCS_RGB) {
                    red = GETJSAMPLE(map[0][i]) >> shift;
                    green = GETJSAMPLE(map[1][i]) >> shift;
                    blue = GETJSAMPLE(map[2][i]) >> shift;
                } else {
                    red = green = blue = GETJSAMPLE(map[0][i]) >> shift;
                }
            } else {
                // Evenly spaced grey levels; without a map there are always 256.
                red = green = blue = colours > 1 ? (i * 255 + (colours - 1) / 2) / (colours - 1) : 0;
            }
        }
        put_byte(out, red);
        put_byte(out, green);
        put_byte(out, blue);
    }
    put_byte(out, gif::image_separator);
    put_word(out, 0);
    put_word(out, 0);
    put_word(out, cinfo->output_width);
    put_word(out, cinfo->output_height);
    put_byte(out, 0);  // no local table, not interlaced
    put_byte(out, minimum_code_size);
    writer.coding->start(minimum_code_size + 1, cinfo->output_width);
}

void begin_output(j_decompress_ptr cinfo, PictureSink* sink) {
    auto& writer = static_cast<GifWriter&>(*sink);
    if (cinfo->quantize_colors)
        write_header(writer, cinfo->actual_number_of_colors, cinfo->colormap);
    else
        write_header(writer, gif_colour_limit, nullptr);
}

void write_rows(j_decompress_ptr cinfo, PictureSink* sink, JDIMENSION) {
    auto& writer = static_cast<GifWriter&>(*sink);
    writer.coding->put_row(std::span<const std::uint8_t>(writer.rows[0], cinfo->output_width),
                           [&](std::span<const std::uint8_t> blocks) { write_blocks(writer, blocks); });
}

void end_output(j_decompress_ptr cinfo, PictureSink* sink) {
    auto& writer = static_cast<GifWriter&>(*sink);
    writer.coding->finish([&](std::span<const std::uint8_t> blocks) { write_blocks(writer, blocks); });
    FILE* out = writer.output_file;
    put_byte(out, gif::sub_block_terminator);
    put_byte(out, gif::trailer_byte);
    {
        const convert::InterruptibleWait wait;
        std::fflush(out);
    }
    if (std::ferror(out)) convert::raise_error(common(cinfo), JERR_FILE_WRITE);
}

}  // namespace

PictureSink* gif_writer_create(j_decompress_ptr cinfo, LzwCodingThread& coding) {
    void* memory = (*cinfo->mem->alloc_small)(common(cinfo), JPOOL_IMAGE, sizeof(GifWriter));
    GifWriter* writer = std::construct_at(static_cast<GifWriter*>(memory));
    writer->cinfo = cinfo;
    writer->coding = &coding;
    writer->begin_output = begin_output;
    writer->write_rows = write_rows;
    writer->end_output = end_output;

    if (cinfo->out_color_space != JCS_GRAYSCALE && cinfo->out_color_space != JCS_RGB)
        convert::raise_error(common(cinfo), convert::msg_gif_output_colour_space);
    if (cinfo->out_color_space != JCS_GRAYSCALE || cinfo->data_precision > 8) {
        cinfo->quantize_colors = TRUE;
    }
    // Grey output quantized by -colors too: a GIF holds no more than 256.
    if (cinfo->quantize_colors && cinfo->desired_number_of_colors > gif_colour_limit)
        cinfo->desired_number_of_colors = gif_colour_limit;
    jpeg_calc_output_dimensions(cinfo);
    if (cinfo->output_components != 1) convert::raise_error(common(cinfo), convert::msg_gif_output_confused);
    // Scaling up can take a picture past what a GIF can describe.
    if (cinfo->output_width > gif_dimension_limit || cinfo->output_height > gif_dimension_limit)
        convert::raise_error(common(cinfo), JERR_IMAGE_TOO_BIG, {static_cast<int>(gif_dimension_limit)});

    writer->rows = (*cinfo->mem->alloc_sarray)(common(cinfo), JPOOL_IMAGE, cinfo->output_width, 1);
    writer->row_count = 1;
    return writer;
}

}  // namespace unpackor
