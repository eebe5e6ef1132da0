#pragma once
// The full-screen comment editor and its questions (the text it edits:
// editor_text.h).
#include <cstddef>
#include <string>

struct Shell;
struct GifCommentExtension;

enum class EditorTarget {
    gif,    // a save writes the comment into the GIF at path
    store,  // a save leaves the text in comment_store
};

// Returns true when the user saved. With replacing (target gif), a save puts the
// comment in the place of that extension of the picture, as long as the picture
// still holds it. A save that fails brings the editor back with its text.
bool comment_editor(Shell& shell, const std::string& path, EditorTarget target, bool start_from_store,
                    const GifCommentExtension* replacing = nullptr);
// 'Y' or 'N': whether to save a modified text on leaving.
int confirm_save(Shell& shell);
// 'Y' or 'N': whether to save although lost of the stored comment's characters
// did not fit into the editor.
int confirm_shortened_save(Shell& shell, size_t lost, size_t stored);
