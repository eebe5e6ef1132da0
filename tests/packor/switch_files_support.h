#pragma once
// A compression object with the defaults of an RGB picture, on which the
// switch-file readers are run, and the error-stream text they leave.
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include <jpeglib.h>

namespace switch_files_test {

class ReaderObject {
public:
    ReaderObject();
    ~ReaderObject();
    ReaderObject(const ReaderObject&) = delete;
    ReaderObject& operator=(const ReaderObject&) = delete;

    jpeg_compress_struct cinfo{};

private:
    jpeg_error_mgr err_{};
};

struct ReaderResult {
    bool ok = false;
    std::string complaint;  // what went to the error stream
    bool operator==(const ReaderResult&) const = default;
};

inline void PrintTo(const ReaderResult& r, std::ostream* os) {
    *os << (r.ok ? "accepted" : "refused") << ", complaint \"" << r.complaint << "\"";
}

ReaderResult run_reader(const std::function<bool()>& reader);

}  // namespace switch_files_test
