#pragma once
// Storing a brightened or darkened palette into the picture's global colour table.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lumarex {

enum class PaletteSave { saved, no_global_table, file_changed, failed };

// picture: the file's bytes as they were read for showing. The file is written
// only while it still holds exactly those bytes, and then as a whole new file
// put in its place, so a failure never leaves it half written.
PaletteSave save_palette(const std::string& path, std::span<const uint8_t> picture,
                         std::span<const uint8_t> target, int colour_count);

}  // namespace lumarex
