#pragma once
// A one-line input field for a text longer than the field: the text scrolls
// sideways under it so that the cursor stays in view, as a field of today
// does. Typed characters go in at the cursor.
#include <cstddef>
#include <string>

// Edits text, code page 437 cells, in a field of width cells from the cursor's
// place; at most max_len cells, any character but the control ones. The field's
// free cells show '_'. True after Enter, false after Esc (text then as it
// was given).
bool edit_scrolling_line(std::string& text, size_t max_len, int width, int fg, int bg);
