#pragma once
// A comment written onto the text screen as it is shown after V or Enter.
#include <string_view>

#include "uilib/comment_text.h"

// Writes a comment's bytes through the console, each character as its glyph
// (code page 437: every byte; UTF-8: the glyph of each character, or the
// stand-in). Line ends are taken as the comment's writer meant them: CR LF and
// a bare LF (as Unix programs end lines) start the next line at the left, a
// bare CR goes back to the left of the same line.
void write_comment_text(std::string_view bytes, comment_text::Encoding encoding);
