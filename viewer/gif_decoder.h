#pragma once
// Shows every image of one GIF file in turn: colour tables to the palette,
// rows to the screen, the graphic-control disposal and delay between images.
#include <cstdint>
#include <span>
#include <string_view>

#include "viewer/gif_byte_source.h"
#include "viewer/gif_canvas.h"
#include "viewer/gif_input_buffer.h"

namespace lumarex {

enum class GifOutcome : uint16_t {
    trailer = 0,      // the file's trailer was reached
    key_pressed = 1,  // a key after an image ended the showing; the key is gone
    file_ended = 2,   // the file ended before its trailer; what it held is shown
    failed = 3,       // not a GIF file, or no global colour table: reported
};

struct GifViewOptions {
    bool fade = false;
};

inline constexpr std::string_view not_gif_message = "The file does not seem to be in GIF format.\n\n";
inline constexpr std::string_view no_colour_table_message = "No color information found for the picture.\n\n";

// The input buffer has been filled (fill_input_buffer) from the start of the file.
GifOutcome decode_gif_file(GifInputBuffer& input, GifCanvas& canvas, const GifViewOptions& options = {});

// A file read piece by piece through the input buffer, as the viewer shows a picture.
GifOutcome decode_gif_source(GifByteSource& source, GifCanvas& canvas, const GifViewOptions& options = {});

// A whole file's bytes, decoded as decode_gif_source decodes a file.
GifOutcome decode_gif_bytes(std::span<const uint8_t> file, GifCanvas& canvas, const GifViewOptions& options = {});

}  // namespace lumarex
