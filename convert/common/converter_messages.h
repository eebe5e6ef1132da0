#pragma once
// The converters' messages: their own, raised through the JPEG library's error
// manager like the library's (numbers 1000 to 1020 of its add-on table), and
// the window that shows them and the library's: rows 10 to 12 of the text
// screen, waiting for a key. Without any terminal the text goes to the error
// stream as one line and nothing waits.
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include <jpeglib.h>

namespace convert {

enum ConverterMessage : int {
    first_converter_message = 1000,
    msg_gif_output_confused = 1001,       // "GIF output got confused"
    msg_gif_bogus_code_size = 1002,       // "Bogus GIF codesize %d"
    msg_gif_output_colour_space = 1003,   // "GIF output must be grayscale or RGB"
    msg_gif_too_few_images = 1004,        // "Too few images in GIF file"
    msg_gif_not_a_gif = 1005,             // "Not a GIF file"
    msg_gif_image = 1006,                 // "%ux%ux%d GIF image"
    msg_gif_bad_version = 1007,           // "Warning: unexpected GIF version number '%c%c%c'"
    msg_gif_extension = 1008,             // "Ignoring GIF extension block of type 0x%02x"
    msg_gif_nonsquare = 1009,             // "Caution: nonsquare pixels in input"
    msg_gif_corrupt = 1010,               // "Corrupt data in GIF file"
    msg_gif_bogus_char = 1011,            // "Bogus char 0x%02x in GIF file, ignoring"
    msg_gif_premature_end = 1012,         // "Premature end of GIF image"
    msg_gif_out_of_bits = 1013,           // "Ran out of GIF bits"
    msg_targa_not_compiled = 1014,        // "Targa support was not compiled"
    msg_colour_map_invalid = 1015,        // "Color map file is invalid or of unsupported format"
    msg_gif_too_many_colours = 1016,      // "Output file format cannot handle %d colormap entries"
    msg_ungetc_failed = 1017,             // "ungetc failed"
    msg_unknown_input_format = 1018,      // "Unrecognized input file format"
    msg_unsupported_output_format = 1019, // "Unsupported output file format"
    last_converter_message = 1020,
};

// The table the error manager formats numbers 1000 to 1020 from.
extern const char* const converter_messages[];

// Makes the table the error manager's add-on messages.
void register_converter_messages(jpeg_error_mgr& err);

// Either library object as the common object the error manager works on.
inline j_common_ptr common(j_compress_ptr cinfo) { return reinterpret_cast<j_common_ptr>(cinfo); }
inline j_common_ptr common(j_decompress_ptr cinfo) { return reinterpret_cast<j_common_ptr>(cinfo); }

// Raise a message with integer parameters (at most 8), as the library raises
// its own: an error ends the conversion through the manager's error_exit, a
// warning is counted (and the first shown), a trace message appears only up to
// the trace level.
[[noreturn]] void raise_error(j_common_ptr cinfo, int code, std::initializer_list<int> parameters = {});
void raise_warning(j_common_ptr cinfo, int code, std::initializer_list<int> parameters = {});
void raise_trace(j_common_ptr cinfo, int level, int code, std::initializer_list<int> parameters = {});

// ---- the message window ----

// Sets up an error manager the converters' way: jpeg_std_error, the window as
// output_message, the converter messages as its add-on table, and an error exit
// that shows the message, destroys the library object and ends the program with
// status 1 (pc::terminate).
jpeg_error_mgr* converter_error_manager(jpeg_error_mgr& err);

// The replacement of output_message.
void show_library_message(j_common_ptr cinfo);

// A text of the converter's own in the same window, then the end of an error:
// the object destroyed and status 1.
[[noreturn]] void end_with_message(j_common_ptr cinfo, std::string_view text);

// "Unable to open output file." in its window, a key, and the program ends with
// status 1.
[[noreturn]] void show_output_open_failure();

}  // namespace convert
