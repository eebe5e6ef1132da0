#pragma once
// The one-line input field.
#include <string>
#include <string_view>

// Edits text in a field at the cursor. Returns 0 after Enter or Esc (text is then
// "\x1b"), or 256 + scan of an extended key the field does not handle.
int edit_line(std::string& text, int max_len, std::string_view allowed, int fg, int bg);
