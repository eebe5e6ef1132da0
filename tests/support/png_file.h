#pragma once
// A PNG file read back through libpng, as the tests check the screen snapshots
// the machine writes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace testing_support {

struct PngPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, top row first
};

// Nothing when the file is missing or does not read as a PNG.
std::optional<PngPicture> read_png(const std::filesystem::path& path);

}  // namespace testing_support
