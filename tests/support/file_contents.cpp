/*
 * Reads a host file whole in binary mode, so no byte is translated; the vector form is copied from
 * the string form.
 */
#include "tests/support/file_contents.h"

#include <fstream>
#include <iterator>

namespace testing_support {

std::string file_contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    const std::string text = file_contents(path);
    return {text.begin(), text.end()};
}

}  // namespace testing_support
