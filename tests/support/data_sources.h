#pragma once
// Readers used by the data tests: the readable sources under data/ and the
// binary files built from them. They are written apart from the compiler on
// purpose, so that a fault in the compiler cannot hide behind the same code.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace data_test {

inline constexpr int kMessageCount = 104;  // the shell uses messages 0-103
inline constexpr int kTopicCount = 18;    // and help topics 0-17

std::filesystem::path source_path(const std::string& relative);   // under data/
std::filesystem::path program_file(const std::string& name);      // in the program directory
std::string read_bytes(const std::filesystem::path& path);

// messages.txt: the names and texts by number, in the order of the numbers found.
struct SourceMessage {
    int number;
    std::string name;
    std::string text;
};
std::vector<SourceMessage> read_message_source(const std::string& source);

// A help source turned into the bytes the help box shows, NUL included.
std::string help_source_to_topic(const std::string& source);

// The messages held by a message file: record size and the texts (each cut at
// its first NUL, as the shell's lookup reads them).
struct MessageFile {
    int record_size = 0;
    std::vector<std::string> texts;
};
MessageFile read_message_file(const std::string& bytes);

// The built message texts, read once per test program.
const std::vector<std::string>& built_messages();

uint32_t read_u32_le(const std::string& bytes, size_t offset);

}  // namespace data_test
