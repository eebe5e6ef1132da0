#pragma once
// A brightened or darkened palette stored into the global colour table of the
// picture it was shown from.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos_file_stamp.h"
#include "platform/dos/dos_files.h"
#include "viewer/gif_decoder.h"

namespace lumarex {

// The picture being shown, read by the decoder's input buffer piece by piece,
// so the viewer's memory does not grow with the file. A palette save comes back
// to the file later; what it needs to know that the file is still the one shown
// is kept on the way: the file's stamp at opening and the leading bytes (header
// and global colour table) as they went to the decoder.

// The 13-byte header and the largest global colour table.
inline constexpr size_t picture_leading_bytes = 13 + 3 * 256;

struct PictureAsRead {
    std::optional<pc::dos::FileStamp> stamp;
    std::vector<uint8_t> leading;  // at most picture_leading_bytes
};

class PictureFile final : public GifByteSource {
public:
    // Not open when the file cannot be opened for reading.
    explicit PictureFile(const std::string& path);

    explicit operator bool() const { return file_.is_open(); }
    size_t read(std::span<uint8_t> out) override;
    const PictureAsRead& as_read() const { return as_read_; }

private:
    pc::dos::File file_;
    PictureAsRead as_read_;
};

// Storing a brightened or darkened palette into the picture's global colour table.

enum class PaletteSave { saved, no_global_table, file_changed, cannot_open, write_failed };

struct PaletteSaveResult {
    PaletteSave outcome = PaletteSave::saved;
    int error = 0;  // C library error number of cannot_open and write_failed
};

// The table is written into the file itself, opened for update, so the save
// works wherever the file is writable and keeps its links; never more entries
// than the file's global table holds, and only while the file is still the one
// read for showing (same stamp, same header and global table). The written
// bytes are on the disk before the save counts as done; a failed write, an
// interrupt or a kill never leaves half a table (dos_write_into_file.h).
PaletteSaveResult save_palette(const std::string& path, const PictureAsRead& as_read,
                               std::span<const uint8_t> target, int colour_count);

// What the user is told when a save did not happen; empty for a saved palette.
std::string palette_not_saved_reason(const PaletteSaveResult& result);

}  // namespace lumarex
