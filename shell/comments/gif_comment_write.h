#pragma once
// A GIF's comment written: a new comment extension, or one in the place of the
// comment the E command edited.
#include <string>
#include <string_view>

struct Shell;
struct GifCommentExtension;

// Writes text as the picture's new comment extension; false (after a notice,
// picture unchanged) when it could not be written.
bool write_gif_comment(Shell& shell, const std::string& path, std::string_view text);
// The same with the comment extension old left out: the bytes the picture would
// have if old had never been there and text were then written as above.
bool replace_gif_comment(Shell& shell, const std::string& path, const GifCommentExtension& old,
                         std::string_view text);
