#include "convert/unpackor/comment_marker.h"

#include <cstdio>
#include <span>
#include <string>

#include <jerror.h>

#include "convert/common/converter_messages.h"
#include "convert/common/error_stream.h"
#include "formats/byte_reader.h"
#include "formats/jpeg/markers.h"
#include "platform/dos/dos_code_page.h"
#include "uilib/comment_text.h"

namespace unpackor {

namespace {

// Bytes of the marker through the library's data source. A file that ends
// inside the marker stops the reading there: the standard source then hands
// out an end-of-image marker of its own, which is left for the library to
// find, rather than read up to 64 KB of it as comment text.
class MarkerBytes final : public formats::ByteReader {
public:
    explicit MarkerBytes(j_decompress_ptr cinfo) : cinfo_(cinfo) {}

    int get_byte() override {
        int byte = 0;
        return next(byte) ? byte : -1;
    }

    size_t read(std::span<uint8_t> out) override {
        size_t done = 0;
        for (int byte = 0; done < out.size() && next(byte); ++done) out[done] = static_cast<uint8_t>(byte);
        return done;
    }

    bool next(int& byte) {
        if (ended_) return false;
        jpeg_source_mgr* source = cinfo_->src;
        if (source->bytes_in_buffer == 0) {
            const long warnings = cinfo_->err->num_warnings;
            if (!(*source->fill_input_buffer)(cinfo_)) convert::raise_error(convert::common(cinfo_), JERR_CANT_SUSPEND);
            if (cinfo_->err->num_warnings != warnings && cinfo_->err->msg_code == JWRN_JPEG_EOF) ended_ = true;
            if (ended_ || source->bytes_in_buffer == 0) return false;
        }
        --source->bytes_in_buffer;
        byte = GETJOCTET(*source->next_input_byte++);
        return true;
    }

private:
    j_decompress_ptr cinfo_;
    bool ended_ = false;
};

// A byte of a code page 437 comment (or an ASCII one of a UTF-8 comment) as
// the trace shows it: line ends as line ends, a backslash doubled, the other
// bytes outside printable ASCII as octal escapes.
void add_byte(std::string& shown, int byte, int previous) {
    if (byte == '\r')
        shown += '\n';
    else if (byte == '\n') {
        if (previous != '\r') shown += '\n';
    } else if (byte == '\\')
        shown += "\\\\";
    else if (byte >= 0x20 && byte <= 0x7E)
        shown += static_cast<char>(byte);
    else {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(byte));
        shown += escape;
    }
}

}  // namespace

boolean print_comment_marker(j_decompress_ptr cinfo) {
    const bool traced = cinfo->err->trace_level >= 1;
    MarkerBytes bytes(cinfo);
    const auto field = formats::jpeg::read_word(bytes);
    const long length = (field ? long{*field} : 0) - 2;
    if (traced) convert::print_error("Comment, length %ld:\n", length);
    // The whole comment first: its encoding is decided on all of it.
    std::string text;
    for (long i = 0; i < length; ++i) {
        int byte = 0;
        if (!bytes.next(byte)) break;
        if (traced) text += static_cast<char>(byte);
    }
    if (!traced) return TRUE;
    const auto encoding = comment_text::encoding_of(text);
    std::string shown;
    int previous = -1;
    for (const auto& c : comment_text::characters(text, encoding)) {
        // A character of a UTF-8 comment is printed as the glyph the screen
        // shows for it, never as its own bytes.
        if (c.length > 1 || (encoding == comment_text::Encoding::utf8 && c.cell >= 0x80))
            shown += pc::dos::code_page_glyph(c.cell);
        else
            add_byte(shown, static_cast<uint8_t>(text[c.start]), previous);
        previous = static_cast<uint8_t>(text[c.start]);
    }
    shown += '\n';
    convert::print_error_text(shown);
    return TRUE;
}

}  // namespace unpackor
