#pragma once
// The whole of a host file, as the tests compare what a program wrote; empty
// when the file cannot be read.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

std::string file_contents(const std::filesystem::path& path);
std::vector<uint8_t> file_bytes(const std::filesystem::path& path);

}  // namespace testing_support
