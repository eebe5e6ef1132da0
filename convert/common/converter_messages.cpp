#include "convert/common/converter_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <jerror.h>

#include "convert/common/error_stream.h"
#include "convert/common/library_object.h"
#include "convert/common/memory_limit.h"
#include "platform/host/visible_text.h"
#include "platform/machine.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace convert {
namespace {

void set_message(j_common_ptr cinfo, int code, std::initializer_list<int> parameters) {
    cinfo->err->msg_code = code;
    int* slot = cinfo->err->msg_parm.i;
    const size_t count = std::min<size_t>(parameters.size(), 8);
    std::copy_n(parameters.begin(), count, slot);
}

constexpr int window_colour = color::yellow;
constexpr int window_background = color::black;
constexpr int solid_frame = 1;
// A text longer than this would reach the clipped frame's sides.
constexpr size_t longest_shown = 76;

// No terminal and nobody to type, or a terminal too small for the screen: the
// window cannot be seen, so its text goes to the error stream, and nothing
// waits for a key.
bool nobody_sees_windows() { return (!pc::has_terminal() && !pc::input_interactive()) || pc::screen_too_small(); }

void write_line_to_error_stream(std::string_view text) {
    std::string one_line(text);
    // One window, one line, whatever a formatted argument held; the other
    // control bytes a file put into it are shown, not obeyed by the terminal.
    std::replace_if(one_line.begin(), one_line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    std::string line = pc::visible_text(one_line);
    line += '\n';
    // A reader of the error stream that stopped reading must not hold off a
    // signal that ends the run.
    const InterruptibleWait wait;
    print_error_text(line);
}

void show_window(int x1, int x2, std::string_view text) {
    draw_box(std::max(1, x1), 10, std::min(80, x2), 12, window_colour, window_background, solid_frame);
    put_text_at(-1, 11, text.substr(0, longest_shown), window_colour, window_background);
    if (nobody_sees_windows()) {
        write_line_to_error_stream(text);
        return;
    }
    // The window goes with the screen at exit; its line on the error stream
    // stays for the user (held while the screen is taken). On a parent
    // program's screen the parent tells what happened.
    if (pc::owns_terminal()) write_line_to_error_stream(text);
    // An interrupt that arrives meanwhile ends the conversion at once instead of
    // after the key.
    read_key_or_click({.safe_point = act_on_interrupt, .signal_pending = interrupt_pending});
}

void show_centred_window(std::string_view text) {
    const int half = static_cast<int>(text.size()) / 2;
    show_window(38 - half, 42 + half, text);
}

[[noreturn]] void converter_error_exit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    destroy_library_object(cinfo);
    pc::terminate(1);
}

}  // namespace

const char* const converter_messages[] = {
    "",
    "GIF output got confused",
    "Bogus GIF codesize %d",
    "GIF output must be grayscale or RGB",
    "Too few images in GIF file",
    "Not a GIF file",
    "%ux%ux%d GIF image",
    "Warning: unexpected GIF version number '%c%c%c'",
    "Ignoring GIF extension block of type 0x%02x",
    "Caution: nonsquare pixels in input",
    "Corrupt data in GIF file",
    "Bogus char 0x%02x in GIF file, ignoring",
    "Premature end of GIF image",
    "Ran out of GIF bits",
    "Targa support was not compiled",
    "Color map file is invalid or of unsupported format",
    "Output file format cannot handle %d colormap entries",
    "ungetc failed",
    "Unrecognized input file format",
    "Unsupported output file format",
    "",
    nullptr,
};

void register_converter_messages(jpeg_error_mgr& err) {
    err.addon_message_table = converter_messages;
    err.first_addon_message = first_converter_message;
    err.last_addon_message = last_converter_message;
}

void raise_error(j_common_ptr cinfo, int code, std::initializer_list<int> parameters) {
    set_message(cinfo, code, parameters);
    (*cinfo->err->error_exit)(cinfo);
    // An error exit must not come back; should a replaced one do so, the
    // conversion cannot go on either.
    std::abort();
}

void raise_warning(j_common_ptr cinfo, int code, std::initializer_list<int> parameters) {
    set_message(cinfo, code, parameters);
    (*cinfo->err->emit_message)(cinfo, -1);
}

void raise_trace(j_common_ptr cinfo, int level, int code, std::initializer_list<int> parameters) {
    set_message(cinfo, code, parameters);
    (*cinfo->err->emit_message)(cinfo, level);
}

jpeg_error_mgr* converter_error_manager(jpeg_error_mgr& err) {
    jpeg_std_error(&err);
    err.output_message = show_library_message;
    err.error_exit = converter_error_exit;
    register_converter_messages(err);
    return &err;
}

void show_library_message(j_common_ptr cinfo) {
    // Without a backing store the library's own words for a limit it met tell
    // the user nothing about what to do.
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE) return show_centred_window(memory_limit_text(cinfo, 0));
    char buffer[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, buffer);
    show_centred_window(buffer);
}

void end_with_message(j_common_ptr cinfo, std::string_view text) {
    show_centred_window(text);
    destroy_library_object(cinfo);
    pc::terminate(1);
}

void show_output_open_failure() {
    show_window(20, 60, "Unable to open output file.");
    pc::terminate(1);
}

}  // namespace convert
