// The signature and the byte scan that finds a picture's comment. The scan is
// kept exactly as pictures written by the shell have always been read: it does
// not walk the GIF's blocks by their sizes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/gif_comment.h"
#include "shell/picture_notices.h"

std::string read_signature(Shell& shell, pc::dos::File& picture) {
    std::string signature;
    if (picture.seek(0, SEEK_SET)) {
        while (signature.size() < 6) {
            int b = picture.get_byte();
            if (b < 0) break;
            signature += static_cast<char>(b);
            if (b == '\n') break;
        }
    }
    if (signature.empty()) unreadable_picture_notice(shell);
    return signature;
}

namespace {

// Bytes of the picture in large blocks: the scan looks at every byte of pictures
// of many megabytes, so it must not pay a call per byte.
class BlockReader {
public:
    explicit BlockReader(pc::dos::File& file) : file_(file), block_(256 * 1024) {}

    int next() {
        if (at_ == size_ && !refill()) return -1;
        return block_[at_++];
    }

    // Skips to just after the next 0x00 or 0xFF byte; false at the end of the file.
    bool skip_past_terminator(uint32_t& offset) {
        for (;;) {
            const uint8_t* p = block_.data() + at_;
            const uint8_t* end = block_.data() + size_;
            // Two vectorised searches instead of a compare per byte.
            const auto* zero = static_cast<const uint8_t*>(std::memchr(p, 0x00, static_cast<size_t>(end - p)));
            const uint8_t* limit = zero ? zero : end;
            const auto* full = static_cast<const uint8_t*>(std::memchr(p, 0xFF, static_cast<size_t>(limit - p)));
            p = full ? full : limit;
            offset += static_cast<uint32_t>(p - (block_.data() + at_));
            at_ = static_cast<size_t>(p - block_.data());
            if (p != end) {
                ++at_;
                ++offset;
                return true;
            }
            if (!refill()) return false;
        }
    }

private:
    bool refill() {
        size_ = file_.read(block_);
        at_ = 0;
        return size_ > 0;
    }

    pc::dos::File& file_;
    std::vector<uint8_t> block_;
    size_t at_ = 0;
    size_t size_ = 0;
};

}  // namespace

uint32_t find_gif_comment(pc::dos::File& picture) {
    long start = picture.tell();
    if (start < 0) {
        picture.close();
        return 0;
    }
    BlockReader in(picture);
    auto offset = static_cast<uint32_t>(start);  // of the next byte to read
    for (;;) {
        // After a terminator (the start counts as one).
        int b = in.next();
        if (b < 0) break;
        ++offset;
        if (b == 0x00 || b == 0xFF) continue;
        if (b == 0x21) {
            int label = in.next();
            if (label < 0) break;
            ++offset;
            if (label == 0xFE) {
                int size = in.next();
                if (size < 0) break;
                int first = in.next();
                if (first < 0) break;
                offset += 2;
                if (first < 0x80) {
                    // Where a byte-by-byte scan would have left the stream.
                    picture.seek(static_cast<long>(offset), SEEK_SET);
                    return offset - 2;
                }
            }
        }
        // Searching: on to the next terminator.
        if (!in.skip_past_terminator(offset)) break;
    }
    picture.close();
    return 0;
}
