#pragma once
// The GIF bytes the shell reads and writes: signature, the first comment
// extension (found by walking the GIF's blocks, or by the shell's old byte scan
// in a file the walk cannot follow), the comment shown, copied, edited and
// written back.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "uilib/comment_text.h"
#include "uilib/textui.h"

namespace pc::dos {
class File;
}

struct Shell;
struct GifCommentExtension;

// Rewinds and reads at most 6 bytes (stopping after a line feed). Empty, after the
// unreadable-header notice, when nothing can be read.
std::string read_signature(Shell& shell, pc::dos::File& picture);
// Offset of the first accepted comment's first size byte (its first data byte is
// below 0x80), or 0 (the stream is then closed).
uint64_t find_gif_comment(pc::dos::File& picture);
// Whether the text file a copy goes into may be there already: only a temporary
// made empty for the copy may; a file of that name is otherwise the user's and
// is left alone (after the exists notice).
enum class CopyTarget { new_file, own_temporary };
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
// The E command on a GIF.
void edit_gif_comment(Shell& shell, const std::string& path);
// Writes text as the picture's new comment extension; false (after a notice,
// picture unchanged) when it could not be written.
bool write_gif_comment(Shell& shell, const std::string& path, std::string_view text);
// The same with the comment extension old left out: the bytes the picture would
// have if old had never been there and text were then written as above.
bool replace_gif_comment(Shell& shell, const std::string& path, const GifCommentExtension& old,
                         std::string_view text);
// "...press a key..." on the bottom row after a shown comment; waits for a key.
void comment_pause(Shell& shell);

// The comment extension the E command edits: where it lies in the picture and
// the text of all its sub-blocks. The picture itself is not changed until a save
// puts the new comment in its place.

struct GifCommentExtension {
    uint64_t start = 0;  // its 0x21
    uint64_t end = 0;    // just after its terminating 0x00, or the end of a picture cut short in it
    std::vector<uint8_t> text;  // the data of every sub-block, whatever its first byte
};

// The extension whose first size byte is at position (find_gif_comment's result).
GifCommentExtension read_gif_comment_extension(pc::dos::File& picture, uint64_t position);

// The picture's first accepted comment extension as it is on disk now; nothing
// when the picture cannot be read, is not a GIF89a or holds no comment.
std::optional<GifCommentExtension> current_gif_comment_extension(const std::string& path);
