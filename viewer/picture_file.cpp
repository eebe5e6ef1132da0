#include "viewer/picture_file.h"

#include <array>
#include <cstddef>

#include "platform/dos.h"

namespace lumarex {

std::optional<std::vector<uint8_t>> read_picture_file(const std::string& path) {
    pc::dos::File file = pc::dos::File::open(path, "rb");
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 16384> chunk{};
    for (size_t got = file.read(chunk); got > 0; got = file.read(chunk))
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    return bytes;
}

}  // namespace lumarex
