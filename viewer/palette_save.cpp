/*
 * Keeps the start of the picture as the decoder reads it and later proves the file against it
 * before writing a changed palette. The kept bytes alone decide whether there is a table to write
 * and how long it is. Only then is the file opened again, compared by stamp and content, and
 * written. Every way out gives an outcome that can be turned into words for the user.
 */
#include "viewer/palette_save.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos/dos_file_stamp.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_write_into_file.h"

namespace lumarex {

PictureFile::PictureFile(const std::string& path) : file_(pc::dos::File::open(path, "rb")) {
    if (file_) as_read_.stamp = pc::dos::file_stamp(file_);
}

size_t PictureFile::read(std::span<uint8_t> out) {
    const size_t got = file_.read(out);
    const size_t kept = as_read_.leading.size();
    if (kept < picture_leading_bytes) {
        // The leading bytes may arrive over several reads. With 781 wanted and 500 kept, a read of
        // 1000 adds 281, and later reads add nothing.
        const size_t more = std::min(got, picture_leading_bytes - kept);
        as_read_.leading.insert(as_read_.leading.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(more));
    }
    return got;
}

namespace {

constexpr size_t global_table_at = 13;

}  // namespace

PaletteSaveResult save_palette(const std::string& path, const PictureAsRead& as_read,
                               std::span<const uint8_t> target, int colour_count) {
    const std::vector<uint8_t>& leading = as_read.leading;
    if (leading.size() <= global_table_at || (leading[10] & 0x80) == 0) return {PaletteSave::no_global_table};
    // The low three bits give the table size: 0 means 2 entries, 7 means 256. The largest table
    // ends at 13 + 768 = 781, exactly the bytes kept.
    const size_t table_entries = size_t{2} << (leading[10] & 0x07);
    const size_t table_end = global_table_at + table_entries * 3;
    if (table_end > leading.size()) return {PaletteSave::no_global_table};
    // A negative count becomes 0 before the cast, which would otherwise make it huge. A count of
    // 256 against a 16-entry table writes 16 entries, 48 bytes.
    const size_t entries = std::min({table_entries, static_cast<size_t>(std::max(colour_count, 0)), target.size() / 3});

    pc::dos::File file = pc::dos::File::open(path, "r+b");
    if (!file) return {PaletteSave::cannot_open, file.error()};
    // With no stamp from the first opening there is nothing to compare, so the file counts as
    // changed.
    if (!as_read.stamp || pc::dos::file_stamp(file) != as_read.stamp) return {PaletteSave::file_changed};
    std::vector<uint8_t> now(table_end);
    if (file.read(now) != now.size() || !std::equal(now.begin(), now.end(), leading.begin()))
        return {PaletteSave::file_changed};

    // Half a table would leave a picture that was never shown: the write puts
    // the old one back when it fails, and no signal cuts it short.
    if (const int error = pc::dos::write_into_file(file, path, global_table_at, target.first(entries * 3)); error != 0)
        return {PaletteSave::write_failed, error};
    // An error reported at closing still turns the save into a failed one.
    if (!file.close()) return {PaletteSave::write_failed, file.error()};
    return {PaletteSave::saved};
}

std::string palette_not_saved_reason(const PaletteSaveResult& result) {
    switch (result.outcome) {
    case PaletteSave::saved:
        return {};
    case PaletteSave::no_global_table:
        return "The picture holds no whole global color table.";
    case PaletteSave::file_changed:
        return "The picture was changed on the disk since it was shown.";
    case PaletteSave::cannot_open:
        return std::string("The picture cannot be written: ") + std::strerror(result.error);
    case PaletteSave::write_failed:
        return std::string("Writing into the picture failed: ") + std::strerror(result.error);
    }
    return {};
}

}  // namespace lumarex
