#include "convert/common/converter_messages.h"

#include <algorithm>
#include <cstdlib>

namespace convert {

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

namespace {

void set_message(j_common_ptr cinfo, int code, std::initializer_list<int> parameters) {
    cinfo->err->msg_code = code;
    int* slot = cinfo->err->msg_parm.i;
    const size_t count = std::min<size_t>(parameters.size(), 8);
    std::copy_n(parameters.begin(), count, slot);
}

}  // namespace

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

}  // namespace convert
