/*
 * Writes GIF bytes to a temporary file, runs the reader over it as a converter would and gathers
 * the outcome in one Decoded record. The error manager's hooks find that record through
 * client_data. Warnings and trace messages are appended to it, while a fatal error is stored and
 * then thrown to leave the library, so decode returns normally with the rows read so far. The
 * hooks have to be installed after jpeg_std_error, and client_data set before the reader runs.
 */
#include "tests/packor/gif_reader_fixtures.h"

#include <array>
#include <stdexcept>

#include "convert/common/converter_messages.h"
#include "convert/packor/gif_reader.h"

namespace gif_reader_test {

std::vector<uint8_t> extension(uint8_t label, const std::vector<std::string>& blocks) {
    std::vector<uint8_t> out{0x21, label};
    for (const std::string& block : blocks) {
        // The count is a single byte, so a string may have at most 255 characters, and an empty
        // one would end the chain early. Label 0xFE with "abc" gives 21 FE 03 61 62 63 00.
        out.push_back(static_cast<uint8_t>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
    }
    out.push_back(0);
    return out;
}

// ---- Driving the reader ----

InputFile::InputFile(std::span<const uint8_t> bytes) : file_(std::tmpfile()) {
    if (!file_) throw std::runtime_error("no temporary file");
    // An empty span may have a null data pointer, so nothing is written for it and the file stays
    // empty.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw std::runtime_error("temporary file not written");
    // Besides going back to the start, this is the repositioning that C requires between writing
    // and reading on one stream.
    std::rewind(file_);
}

InputFile::~InputFile() { std::fclose(file_); }

namespace {

struct ReaderStopped {};

std::string formatted(j_common_ptr cinfo) {
    std::array<char, JMSG_LENGTH_MAX> buffer{};
    cinfo->err->format_message(cinfo, buffer.data());
    return buffer.data();
}

// Copies all eight integers, including those the message did not set, so only the leading ones are
// worth comparing.
std::vector<int> parameters_of(j_common_ptr cinfo) {
    return {cinfo->err->msg_parm.i, cinfo->err->msg_parm.i + 8};
}

void record_message(j_common_ptr cinfo, int level) {
    auto* decoded = static_cast<Decoded*>(cinfo->client_data);
    decoded->messages.push_back({cinfo->err->msg_code, level, parameters_of(cinfo), formatted(cinfo)});
    // This hook replaces the library's emit_message, which would otherwise do the counting.
    if (level < 0) ++cinfo->err->num_warnings;
}

void record_shown(j_common_ptr cinfo) {
    static_cast<Decoded*>(cinfo->client_data)->shown.push_back(formatted(cinfo));
}

void record_error(j_common_ptr cinfo) {
    auto* decoded = static_cast<Decoded*>(cinfo->client_data);
    decoded->error = Failure{cinfo->err->msg_code, parameters_of(cinfo), formatted(cinfo)};
    throw ReaderStopped{};
}

}  // namespace

Decoded decode(std::span<const uint8_t> gif, const DecodeOptions& options) {
    Decoded decoded;
    InputFile input(gif);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    // Replacing only output_message leaves the library's own filter by level in place. Replacing
    // emit_message records everything before any filter.
    if (options.library_message_handling)
        err.output_message = record_shown;
    else
        err.emit_message = record_message;
    err.error_exit = record_error;
    jpeg_create_compress(&cinfo);
    convert::register_converter_messages(err);
    err.trace_level = options.trace_level;
    cinfo.client_data = &decoded;
    auto* common = reinterpret_cast<j_common_ptr>(&cinfo);
    if (options.max_memory_to_use > 0) cinfo.mem->max_memory_to_use = options.max_memory_to_use;
    convert::ConverterProgress progress;
    if (options.attach_progress) convert::start_progress(common, progress);
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    try {
        packor::PictureSource* source = packor::gif_reader_create(&cinfo);
        source->input_file = input.get();
        source->begin_input(&cinfo, source);
        decoded.image_width = cinfo.image_width;
        decoded.image_height = cinfo.image_height;
        decoded.input_components = cinfo.input_components;
        decoded.in_color_space = cinfo.in_color_space;
        decoded.data_precision = cinfo.data_precision;
        decoded.row_count = source->row_count;
        // Takes the place of jpeg_start_compress, which is not called here. An array beyond
        // max_memory_to_use fails at this point.
        cinfo.mem->realize_virt_arrays(common);
        const size_t row_bytes = size_t{cinfo.image_width} * 3;
        decoded.rgb.reserve(row_bytes * cinfo.image_height);
        for (JDIMENSION row = 0; row < cinfo.image_height; ++row) {
            const JDIMENSION rows = source->read_rows(&cinfo, source);
            // A logic_error is not caught below, so it fails the test instead of passing for a
            // reader error.
            if (rows != 1) throw std::logic_error("read_rows gave other than one row");
            // Copied at once, because the next read_rows may reuse the row.
            decoded.rgb.insert(decoded.rgb.end(), source->rows[0], source->rows[0] + row_bytes);
            ++decoded.rows_read;
        }
        source->end_input(&cinfo, source);
        // Reached only when no error was thrown, so both fields stay 0 after a failure.
        const auto& reader = static_cast<const packor::GifReader&>(*source);
        decoded.code_size = reader.code_size;
        decoded.next_code = reader.next_code;
    } catch (const ReaderStopped&) {
    }
    decoded.num_warnings = err.num_warnings;
    // An error outranks warnings, so a file with both ends with status 1.
    decoded.status = decoded.error ? 1 : (decoded.num_warnings != 0 ? 2 : 0);
    if (options.attach_progress) decoded.progress = progress;
    jpeg_destroy_compress(&cinfo);
    return decoded;
}

std::vector<int> message_codes(const Decoded& decoded) {
    std::vector<int> codes;
    for (const Message& m : decoded.messages) codes.push_back(m.code);
    return codes;
}

}  // namespace gif_reader_test
