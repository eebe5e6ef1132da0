#pragma once
// The message file: one record of S bytes per message number, S being the
// length of the longest message, behind a one-byte header holding S.
#include <string>
#include <string_view>
#include <vector>

// The longest message the shell's buffers hold (one screen line less the frame).
inline constexpr size_t kMaxMessageLength = 79;

// Parses the readable message source: lines `N "text"`, `#` comment lines and
// blank lines. Returns the texts indexed by number, 0 to the highest number,
// in code page 437 bytes. Throws CompileError for bad syntax, duplicate or
// missing numbers, texts that are too long and bytes that are not printable ASCII.
std::vector<std::string> parse_messages(std::string_view source, const std::string& file_name);

// The binary message file for the texts (all of them at most kMaxMessageLength).
std::string build_message_file(const std::vector<std::string>& messages);
