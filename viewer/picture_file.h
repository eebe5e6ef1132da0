#pragma once
// The picture being shown, read by the decoder's input buffer piece by piece,
// so the viewer's memory does not grow with the file. A palette save comes back
// to the file later; what it needs to know that the file is still the one shown
// is kept on the way: the file's stamp at opening and the leading bytes (header
// and global colour table) as they went to the decoder.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_file_stamp.h"
#include "viewer/gif_decoder.h"

namespace lumarex {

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

}  // namespace lumarex
