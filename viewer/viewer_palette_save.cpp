/*
 * Stores a changed palette by building a complete new copy of the picture beside the old one and
 * then putting it in the old one's place. Nothing is written unless the bytes in memory hold a
 * whole global colour table and the file on disk still equals them. Once the temporary file is
 * open, every failure removes it.
 */
#include "viewer/viewer_palette_save.h"

#include <algorithm>
#include <cstddef>

#include "platform/dos.h"
#include "viewer/picture_file.h"

namespace lumarex {

namespace {

constexpr size_t global_table_at = 13;

std::string directory_of(const std::string& path) {
    const size_t end = path.find_last_of("\\/:");
    // The separator is kept so that a name can be appended directly; a bare file name gives an
    // empty directory.
    return end == std::string::npos ? std::string{} : path.substr(0, end + 1);
}

}  // namespace

PaletteSave save_palette(const std::string& path, std::span<const uint8_t> picture,
                         std::span<const uint8_t> target, int colour_count) {
    if (picture.size() <= global_table_at || (picture[10] & 0x80) == 0) return PaletteSave::no_global_table;
    // The low three bits n mean 2 << n entries, so 7 gives 256 entries, or 768 bytes.
    const size_t table_entries = size_t{2} << (picture[10] & 0x07);
    const size_t entries = std::min({table_entries, static_cast<size_t>(std::max(colour_count, 0)), target.size() / 3});
    if (global_table_at + table_entries * 3 > picture.size()) return PaletteSave::no_global_table;

    std::optional<std::vector<uint8_t>> read_now = read_picture_file(path);
    if (!read_now) return PaletteSave::failed;
    std::vector<uint8_t>& now = *read_now;
    if (!std::equal(now.begin(), now.end(), picture.begin(), picture.end())) return PaletteSave::file_changed;

    // This stays inside now, which equals picture, and picture was checked to hold the whole
    // table.
    std::copy_n(target.begin(), entries * 3, now.begin() + static_cast<std::ptrdiff_t>(global_table_at));
    const std::string directory = directory_of(path);
    const std::string temporary = directory + pc::dos::temporary_name(directory);
    {
        pc::dos::File out = pc::dos::File::open(temporary, "wb");
        if (!out) return PaletteSave::failed;
        const bool written = out.write(now) == now.size();
        // close runs first, so the file is closed even after a short write.
        if (!out.close() || !written) {
            pc::dos::remove_file(temporary);
            return PaletteSave::failed;
        }
    }
    if (pc::dos::replace_file(temporary, path) != 0) {
        pc::dos::remove_file(temporary);
        return PaletteSave::failed;
    }
    return PaletteSave::saved;
}

}  // namespace lumarex
