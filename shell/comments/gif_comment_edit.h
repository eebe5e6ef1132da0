#pragma once
// The E command on a GIF, and the comment extension it edits: where it lies in
// the picture and the text of all its sub-blocks. The picture itself is not
// changed until a save puts the new comment in its place.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc::dos {
class File;
}

struct Shell;

struct GifCommentExtension {
    uint64_t start = 0;  // its 0x21
    uint64_t end = 0;    // just after its terminating 0x00, or the end of a picture cut short in it
    std::vector<uint8_t> text;  // the data of every sub-block, whatever its first byte
};

// The E command on a GIF.
void edit_gif_comment(Shell& shell, const std::string& path);

// The extension whose first size byte is at position (find_gif_comment's result).
GifCommentExtension read_gif_comment_extension(pc::dos::File& picture, uint64_t position);

// The picture's first accepted comment extension as it is on disk now; nothing
// when the picture cannot be read, is not a GIF89a or holds no comment.
std::optional<GifCommentExtension> current_gif_comment_extension(const std::string& path);
