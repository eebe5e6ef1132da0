#pragma once
// GIF's variable-length LZW, as both its decoder and its encoder see it: codes
// of at most 12 bits, so a table of at most 4096 entries.
namespace formats::gif {

inline constexpr int lzw_table_entries = 4096;
inline constexpr int lzw_largest_code_size = 12;

}  // namespace formats::gif
