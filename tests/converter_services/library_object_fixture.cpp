/*
 * Sets up a grey compression object whose output goes to a temporary file. The constructor leaves
 * it ready for start, after which rows may be written in several portions before finishing.
 */
#include "tests/converter_services/library_object_fixture.h"

#include <stdexcept>

#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"

namespace converter_test {

CompressionObject::CompressionObject(JDIMENSION width, JDIMENSION height)
    : file_(std::tmpfile(), &std::fclose), row_(width) {
    if (!file_) throw std::runtime_error("no temporary file");
    // The error manager comes first because creating the object can already report an error
    // through it.
    cinfo.err = convert::converter_error_manager(err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file_.get());
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    // Samples wrap at 256 with 8-bit samples: column 37 gives 259, stored as 3.
    for (JDIMENSION x = 0; x < width; ++x) row_[x] = static_cast<JSAMPLE>(x * 7);
}

CompressionObject::~CompressionObject() { convert::destroy_library_object(common()); }

void CompressionObject::start() { jpeg_start_compress(&cinfo, TRUE); }

void CompressionObject::write_rows(JDIMENSION count) {
    // The same row is passed each time, so the picture is vertical stripes.
    JSAMPROW rows[1] = {row_.data()};
    for (JDIMENSION i = 0; i < count; ++i) jpeg_write_scanlines(&cinfo, rows, 1);
}

}  // namespace converter_test
