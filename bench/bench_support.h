#pragma once
// What the converters' and the decoder's benchmarks share: timing and medians,
// a library error exit that stops the run, files that close themselves, and a
// scratch directory removed at the end.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace bench {

double median(std::vector<double> times);

template <typename F>
double time_ms(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The JPEG library's error exit for a benchmark: the message to the error
// stream, then LibraryStopped thrown to main.
struct LibraryStopped {};
void stop_on_library_error(j_common_ptr cinfo);

using File = std::unique_ptr<FILE, int (*)(FILE*)>;
// Throws when the file cannot be opened.
File open_file(const std::filesystem::path& path, const char* mode);
void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// A directory of this run's own under the system's temporary directory
// (prefix_pid), removed with everything in it at the end.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace bench
