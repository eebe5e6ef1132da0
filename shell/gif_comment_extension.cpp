/*
 * Reads a GIF's comment extension into memory by following its sub-block sizes, either from a
 * known offset or after checking the signature and searching for the comment.
 */
#include "shell/gif_comment_extension.h"

#include <cstdio>
#include <span>

#include "shell/gif_comment.h"

GifCommentExtension read_gif_comment_extension(pc::dos::File& picture, uint64_t position) {
    GifCommentExtension taken;
    // The 0x21 and the label byte stand just before the first size byte.
    taken.start = position - 2;
    taken.end = position;
    if (!picture.seek(static_cast<int64_t>(position), SEEK_SET)) return taken;
    std::vector<uint8_t> block(255);
    for (;;) {
        int size = picture.get_byte();
        if (size < 0) break;
        // The end grows only by bytes really read: sub-blocks of 3 and 2 bytes with their
        // terminator put it 8 past position.
        ++taken.end;
        if (size == 0) break;
        size_t got = picture.read(std::span(block).first(static_cast<size_t>(size)));
        taken.text.insert(taken.text.end(), block.begin(), block.begin() + static_cast<long>(got));
        taken.end += got;
        if (got < static_cast<size_t>(size)) break;
    }
    return taken;
}

std::optional<GifCommentExtension> current_gif_comment_extension(const std::string& path) {
    pc::dos::File picture = pc::dos::File::open(path, "rb");
    uint8_t signature[6] = {};
    if (!picture || picture.read(signature) != 6 || std::string(signature, signature + 6) != "GIF89a")
        return std::nullopt;
    const uint64_t position = find_gif_comment(picture);
    if (position == 0) return std::nullopt;
    return read_gif_comment_extension(picture, position);
}
