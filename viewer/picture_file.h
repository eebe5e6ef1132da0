#pragma once
// A picture file's bytes, read whole: the viewer decodes them from memory, and a
// palette save compares the file with them before it writes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumarex {

// Nothing when the file cannot be opened.
std::optional<std::vector<uint8_t>> read_picture_file(const std::string& path);

}  // namespace lumarex
