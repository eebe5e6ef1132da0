// The signature and the byte scan that finds a picture's comment. The scan is
// kept exactly as pictures written by the shell have always been read: it does
// not walk the GIF's blocks by their sizes.
#include <cstdio>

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

uint32_t find_gif_comment(pc::dos::File& picture) {
    long start = picture.tell();
    if (start < 0) {
        picture.close();
        return 0;
    }
    auto offset = static_cast<uint32_t>(start);  // of the next byte to read
    bool after_terminator = true;                 // the start counts as one
    for (;;) {
        int b = picture.get_byte();
        if (b < 0) break;
        ++offset;
        if (!after_terminator) {
            after_terminator = b == 0x00 || b == 0xFF;
            continue;
        }
        if (b == 0x00 || b == 0xFF) continue;
        after_terminator = false;
        if (b != 0x21) continue;
        int label = picture.get_byte();
        if (label < 0) break;
        ++offset;
        if (label != 0xFE) continue;
        int size = picture.get_byte();
        if (size < 0) break;
        int first = picture.get_byte();
        if (first < 0) break;
        offset += 2;
        if (first < 0x80) return offset - 2;
    }
    picture.close();
    return 0;
}
