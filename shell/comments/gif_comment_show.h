#pragma once
// A GIF's comment shown on the screen or appended to a text file, and the
// reading of its sub-blocks that both go through.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "shell/comments/comment_text_file.h"
#include "uilib/comment_text.h"

namespace pc::dos {
class File;
}

struct Shell;

// 1 when a comment was shown (to_screen) or appended to target_name, else 0.
int copy_gif_comment(Shell& shell, const std::string& path, bool to_screen,
                     CopyTarget target = CopyTarget::new_file);
// The comment's sub-blocks from position (find_gif_comment's answer) on, each
// handed to take in turn, up to its terminator or the picture's end; in a code
// page 437 comment also up to a sub-block whose first byte is 80h or above.
// The comment's encoding, decided on all its sub-blocks, goes to encoding
// before the first is taken. False when the seek failed or take said stop.
bool read_gif_comment_blocks(pc::dos::File& picture, uint64_t position,
                             const std::function<bool(std::span<const uint8_t>)>& take,
                             comment_text::Encoding* encoding = nullptr);
// "...press a key..." on the bottom row after a shown comment; waits for a key.
void comment_pause(Shell& shell);
