#pragma once
// The part of the E command that takes a found comment out of a picture.
#include <cstdint>
#include <string>

#include "platform/dos.h"

struct Shell;

// With the comment's first size byte at position: copies the picture to IMAGE.TMP,
// fills comment_store with the text of every sub-block and puts the picture
// without that extension in its place (target_name names the rebuilt file
// meanwhile). The picture stream is closed. False after a notice, with the
// picture unchanged and no IMAGE.TMP left; a comment longer than the store
// holds is cut to it.
bool take_out_gif_comment(Shell& shell, pc::dos::File& picture, const std::string& path, uint32_t position);
