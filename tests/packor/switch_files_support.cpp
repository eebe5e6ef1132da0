/*
 * Builds a libjpeg compression object for the switch-file readers and pairs a reader's verdict
 * with the stderr text it left.
 */
#include "tests/packor/switch_files_support.h"

#include <gtest/gtest.h>

#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"

namespace switch_files_test {

ReaderObject::ReaderObject() {
    cinfo.err = convert::converter_error_manager(err_);
    jpeg_create_compress(&cinfo);
    // jpeg_set_defaults derives the file's colour space from in_color_space, so the input format
    // has to be set first.
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, FALSE);
}

ReaderObject::~ReaderObject() { convert::destroy_library_object(reinterpret_cast<j_common_ptr>(&cinfo)); }

ReaderResult run_reader(const std::function<bool()>& reader) {
    testing::internal::CaptureStderr();
    ReaderResult result;
    result.ok = reader();
    result.complaint = testing::internal::GetCapturedStderr();
    return result;
}

}  // namespace switch_files_test
