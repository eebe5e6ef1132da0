#pragma once
// Writing a run of characters in one attribute straight into the screen cells,
// shared by the library's writers.
#include <cstdint>
#include <string_view>

namespace uilib_detail {

// Writes at most 80 characters from (x, y) in reading order, without centring;
// cells before the first or past the last cell of the screen are dropped.
void write_text_cells(int x, int y, std::string_view text, uint8_t attribute);

}  // namespace uilib_detail
