#pragma once
// The notice a terminal smaller than the text screen shows instead of it,
// legible at any size: the whole sentence where it fits, its lines broken
// between words, else shorter forms of it down to the size alone.
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/terminal_charset.h"

namespace pc {

// The notice's lines for a terminal of columns x rows under a screen of 80 x
// needed_rows: each at most columns long, at most rows of them (none for a
// terminal of no cells).
std::vector<std::string> size_notice_lines(std::string_view program, int columns, int rows, int needed_rows);

// The bytes that clear the terminal and write those lines from its top-left
// corner, each line addressed by its row (the terminal does not wrap).
std::string size_notice(std::string_view program, int columns, int rows, int needed_rows,
                        const TerminalCharset& charset = utf8_charset());

}  // namespace pc
