#pragma once
// A harness that drives the GIF reader alone on a compression object whose
// error manager records every message. The files it reads come from the
// tests' GIF builder (tests/viewer/gif_corpus.h), the independent decoding
// from tests/viewer/gif_reference.h.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "convert/common/converter_progress.h"
#include "tests/viewer/gif_corpus.h"
#include "tests/viewer/gif_reference.h"

namespace gif_reader_test {

// An extension block for GifFile::before_images: introducer, label, each
// string as one sub-block, terminator.
std::vector<uint8_t> extension(uint8_t label, const std::vector<std::string>& blocks);

// ---- Driving the reader ----

struct Message {
    int code = 0;
    int level = 0;  // -1 warning, 0 and up trace; errors are kept apart
    std::vector<int> parameters;  // all 8 integer parameters as the manager held them
    std::string text;             // as the manager formats it
};

struct Failure {
    int code = 0;
    std::vector<int> parameters;
    std::string text;
};

struct DecodeOptions {
    int trace_level = 0;
    long max_memory_to_use = 0;  // 0: the library's default
    bool attach_progress = false;  // a display record attached the front end's way
    // The library's own emit_message decides what is shown (into `shown`);
    // `messages` then stays empty.
    bool library_message_handling = false;
};

struct Decoded {
    std::optional<Failure> error;
    std::vector<Message> messages;  // warnings and trace messages in order
    std::vector<std::string> shown;  // what reached output_message
    long num_warnings = 0;
    int status = 0;  // as the converter ends: 1 error, 2 warnings, else 0
    JDIMENSION image_width = 0;
    JDIMENSION image_height = 0;
    int input_components = 0;
    J_COLOR_SPACE in_color_space = JCS_UNKNOWN;
    int data_precision = 0;
    JDIMENSION row_count = 0;
    JDIMENSION rows_read = 0;
    std::vector<uint8_t> rgb;  // rows_read rows of image_width * 3 samples
    // The display record afterwards, when one was attached.
    std::optional<convert::ConverterProgress> progress;
    // The decoder's code width and next entry after the last row.
    int code_size = 0;
    int next_code = 0;
};

// begin_input, the library's realization of virtual arrays (as
// jpeg_start_compress does it), read_rows image_height times, end_input.
Decoded decode(std::span<const uint8_t> gif, const DecodeOptions& options = {});

// The codes only, for the tables of cases.
std::vector<int> message_codes(const Decoded& decoded);

// A temporary file holding bytes, open for reading from its start.
class InputFile {
public:
    explicit InputFile(std::span<const uint8_t> bytes);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    FILE* get() const { return file_; }

private:
    FILE* file_ = nullptr;
};

}  // namespace gif_reader_test
