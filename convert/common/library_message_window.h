#pragma once
// How the converters show the JPEG library's messages, and their own: a window
// on rows 10 to 12 of the text screen that waits for a key. Without any
// terminal the text goes to the error stream as one line and nothing waits.
#include <cstdio>
#include <string_view>

#include <jpeglib.h>

namespace convert {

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
