#pragma once
// The notice a terminal smaller than the 80x25 screen shows instead of it,
// legible at any size: the whole sentence where it fits, its lines broken
// between words, else shorter forms of it down to the size alone.
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/terminal_charset.h"

namespace pc {

// The notice's lines for a terminal of columns x rows: each at most columns
// long, at most rows of them (none for a terminal of no cells).
std::vector<std::string> size_notice_lines(std::string_view program, int columns, int rows);

// The bytes that clear the terminal and write those lines from its top-left
// corner, each line addressed by its row (the terminal does not wrap).
std::string size_notice(std::string_view program, int columns, int rows,
                        const TerminalCharset& charset = utf8_charset());

}  // namespace pc
