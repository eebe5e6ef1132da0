#pragma once
// The full-screen comment editor.
#include <string>

struct Shell;

enum class EditorTarget {
    gif,    // a save writes the comment into the GIF at path
    store,  // a save leaves the text in comment_store
};

// Returns true when the user saved.
bool comment_editor(Shell& shell, const std::string& path, EditorTarget target, bool start_from_store);
// 'Y' or 'N': whether to save a modified text on leaving.
int confirm_save(Shell& shell);
