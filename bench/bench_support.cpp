/*
 * Gives the benchmarks their shared helpers, which report failed file work and JPEG library errors
 * by throwing.
 */
#include "bench/bench_support.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace bench {

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    // The upper middle for an even count: four times give index 2, the third smallest. An empty
    // list has no such element.
    return times[times.size() / 2];
}

void stop_on_library_error(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    std::fprintf(stderr, "library error: %s\n", text);
    // The JPEG library requires that its error exit never return, so this leaves by throwing.
    throw LibraryStopped{};
}

File open_file(const std::filesystem::path& path, const char* mode) {
    File f(std::fopen(path.c_str(), mode), std::fclose);
    if (!f) throw std::runtime_error("cannot open " + path.string());
    return f;
}

void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const File out = open_file(path, "wb");
    // With an item size of 1 the result counts bytes, so a short write shows.
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
        throw std::runtime_error("cannot write " + path.string());
}

ScratchDirectory::ScratchDirectory(const std::string& prefix)
    : path_(std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace bench
