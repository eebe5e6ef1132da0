/*
 * Turns the message and help sources, and the message file built from them, into plain values that
 * tests can compare. The parsers work on bytes already in memory; read_bytes does the file access,
 * and built_messages chains it with read_message_file. Malformed messages raise an exception
 * instead of being skipped.
 */
#include "tests/support/data_sources.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace data_test {

std::filesystem::path source_path(const std::string& relative) {
    return std::filesystem::path(PICTRA_SOURCE_DIR) / "data" / relative;
}

std::filesystem::path program_file(const std::string& name) { return std::filesystem::path(PICTRA_PROGRAM_DIR) / name; }

// Binary mode and stream-buffer iterators keep every byte, including blanks, line ends and NULs.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace {

// A backslash makes the next character literal, so \" gives a quote and \n gives the letter n.
// Only \x is special and takes two hex digits: \x41 gives A. A backslash at the very end makes
// at() throw.
std::string unescape(const std::string& quoted) {
    std::string out;
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            out += quoted[i];
            continue;
        }
        const char next = quoted.at(i + 1);
        if (next == 'x') {
            out += static_cast<char>(std::stoi(quoted.substr(i + 2, 2), nullptr, 16));
            // Three here and one from the loop step over the four characters of \xHH.
            i += 3;
        } else {
            out += next;
            ++i;
        }
    }
    return out;
}

}  // namespace

std::vector<SourceMessage> read_message_source(const std::string& source) {
    std::vector<SourceMessage> messages;
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(start, end - start);
        // For a last line without a newline this passes the end of the source and stops the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // number, blanks, name, blanks, then the text between the first and the last quote
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        if (open == std::string::npos || close == open || line.find_first_not_of(" \t", close + 1) != std::string::npos)
            throw std::runtime_error("unreadable message line: " + line);
        const size_t number_end = line.find_first_of(" \t", first);
        const std::string number = line.substr(first, number_end - first);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            throw std::runtime_error("unreadable message number: " + line);
        const size_t name_start = line.find_first_not_of(" \t", number_end);
        const size_t name_end = line.find_first_of(" \t", name_start);
        // In a line such as 12 "text" the search for a name lands on the quote itself, so
        // name_start equals open and the line is rejected.
        if (name_start >= open || name_end >= open) throw std::runtime_error("message line without a name: " + line);
        messages.push_back({std::stoi(number), line.substr(name_start, name_end - name_start),
                            unescape(line.substr(open + 1, close - open - 1))});
    }
    return messages;
}

// A doubled brace stands for itself, while a single one becomes a marker byte: {{a}} gives {a},
// but {a} gives a between 0x10 and 0x11. One final newline is dropped, and the others become CR
// LF.
std::string help_source_to_topic(const std::string& source) {
    std::string text = source;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
        } else if (c == '{') {
            out += '\x10';
        } else if (c == '}') {
            out += '\x11';
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    out += '\0';
    return out;
}

MessageFile read_message_file(const std::string& bytes) {
    MessageFile file;
    if (bytes.empty()) throw std::runtime_error("empty message file");
    file.record_size = static_cast<unsigned char>(bytes[0]);
    if (file.record_size == 0) throw std::runtime_error("record size 0");
    // Records follow the size byte directly. With size 40 and 81 bytes they start at 1 and 41; a
    // shorter remainder at the end is not taken as a record.
    for (size_t offset = 1; offset + file.record_size <= bytes.size(); offset += file.record_size) {
        std::string record = bytes.substr(offset, file.record_size);
        file.texts.push_back(record.substr(0, record.find('\0')));
    }
    return file;
}

const std::vector<std::string>& built_messages() {
    // If loading throws, the static stays uninitialised and the next call tries again.
    static const std::vector<std::string> texts = read_message_file(read_bytes(program_file("PICTRA.MSG"))).texts;
    return texts;
}

uint32_t read_u32_le(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    // The highest byte is taken first, so 78 56 34 12 gives 0x12345678. at() throws when fewer
    // than four bytes remain.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(offset + static_cast<size_t>(i)));
    return value;
}

}  // namespace data_test
