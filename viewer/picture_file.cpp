/*
 * Reads the picture for the decoder and keeps its stamp and first bytes for a later comparison.
 */
#include "viewer/picture_file.h"

#include <algorithm>

namespace lumarex {

PictureFile::PictureFile(const std::string& path) : file_(pc::dos::File::open(path, "rb")) {
    if (file_) as_read_.stamp = pc::dos::file_stamp(file_);
}

size_t PictureFile::read(std::span<uint8_t> out) {
    const size_t got = file_.read(out);
    const size_t kept = as_read_.leading.size();
    if (kept < picture_leading_bytes) {
        // Two reads of 500 bytes keep 500 and then 281, which fills the 781.
        const size_t more = std::min(got, picture_leading_bytes - kept);
        as_read_.leading.insert(as_read_.leading.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(more));
    }
    return got;
}

}  // namespace lumarex
