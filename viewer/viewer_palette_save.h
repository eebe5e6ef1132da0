#pragma once
// Storing a brightened or darkened palette into the picture's global colour table.
#include <cstdint>
#include <span>
#include <string>

#include "viewer/picture_file.h"

namespace lumarex {

enum class PaletteSave { saved, no_global_table, file_changed, cannot_open, write_failed };

struct PaletteSaveResult {
    PaletteSave outcome = PaletteSave::saved;
    int error = 0;  // C library error number of cannot_open and write_failed
};

// The table is written into the file itself, opened for update, so the save
// works wherever the file is writable and keeps its links; never more entries
// than the file's global table holds, and only while the file is still the one
// read for showing (same stamp, same header and global table). The written
// bytes are on the disk before the save counts as done; a failed write puts
// the table's old bytes back.
PaletteSaveResult save_palette(const std::string& path, const PictureAsRead& as_read,
                               std::span<const uint8_t> target, int colour_count);

// What the user is told when a save did not happen; empty for a saved palette.
std::string palette_not_saved_reason(const PaletteSaveResult& result);

}  // namespace lumarex
