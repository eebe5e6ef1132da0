#pragma once
// The message file: one record of S bytes per message number, S being the
// length of the longest message, behind a one-byte header holding S. And the
// header that gives the programs each number by the message's name.
#include <string>
#include <string_view>
#include <vector>

// The longest message the shell's buffers hold (one screen line less the frame).
inline constexpr size_t kMaxMessageLength = 79;

struct Message {
    std::string name;  // a lower-case C++ identifier
    std::string text;  // code page 437 bytes
};

// Parses the readable message source: lines `N name "text"`, `#` comment lines
// and blank lines. Returns the messages indexed by number, 0 to the highest
// number. Throws CompileError for bad syntax, duplicate or missing numbers,
// names that are no identifier, a keyword or used twice, texts that are too long
// and bytes that are not printable ASCII.
std::vector<Message> parse_messages(std::string_view source, const std::string& file_name);

// The binary message file for the texts (all of them at most kMaxMessageLength).
std::string build_message_file(const std::vector<Message>& messages);

// The C++ header naming the numbers: `constexpr int name = N;` in namespace msg.
std::string build_message_ids(const std::vector<Message>& messages);
