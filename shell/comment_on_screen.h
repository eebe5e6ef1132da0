#pragma once
// A comment written onto the text screen as it is shown after V or Enter.
#include <string_view>

// Writes a comment's bytes through the console, each as its glyph. Line ends are
// taken as the comment's writer meant them: CR LF and a bare LF (as Unix programs
// end lines) start the next line at the left, a bare CR goes back to the left of
// the same line.
void write_comment_text(std::string_view bytes);
