#pragma once
// Host directories whose DOS path has an exact length.
#include <algorithm>
#include <filesystem>
#include <string>

namespace shell_test {

// A DOS directory path (without drive and leading backslash) of exactly length
// characters: components of eight letters at most, which keep their names in DOS.
inline std::string directory_of_length(size_t length) {
    std::string dos;
    char letter = 'A';
    while (dos.size() < length) {
        if (!dos.empty()) dos += '\\';
        const size_t left = length - dos.size();
        // A last component may not be longer than eight, nor may one of nine be
        // split into eight and an empty one.
        const size_t part = left <= 8 ? left : (left == 9 ? 7 : 8);
        dos += std::string(part, letter);
        letter = letter == 'Z' ? 'A' : static_cast<char>(letter + 1);
    }
    return dos;
}

// The host directory under root for a DOS path made by directory_of_length,
// created with its parents.
inline std::filesystem::path make_host_directory(const std::filesystem::path& root, const std::string& dos) {
    std::string host = dos;
    std::replace(host.begin(), host.end(), '\\', '/');
    const auto path = root / host;
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace shell_test
