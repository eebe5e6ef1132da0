#pragma once
// A compression object set up the converters' way, writing a grey picture into
// a temporary file, for the services that hang on the library's hooks.
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace converter_test {

class CompressionObject {
public:
    CompressionObject(JDIMENSION width, JDIMENSION height);
    ~CompressionObject();
    CompressionObject(const CompressionObject&) = delete;
    CompressionObject& operator=(const CompressionObject&) = delete;

    j_common_ptr common() { return reinterpret_cast<j_common_ptr>(&cinfo); }
    // Starts compressing and passes the given number of rows.
    void start();
    void write_rows(JDIMENSION count);
    void finish() { jpeg_finish_compress(&cinfo); }

    jpeg_error_mgr err{};
    jpeg_compress_struct cinfo{};

private:
    std::unique_ptr<FILE, int (*)(FILE*)> file_;
    std::vector<JSAMPLE> row_;
};

}  // namespace converter_test
