/*
 * Turns numbered, named message lines into a file of equal-sized records and a header of
 * constants. parse_messages splits the source, gives each line that is not blank or a comment to
 * its own MessageLineParser, and collects the results sorted by number, so the source may list
 * them in any order. Once the numbers are known to run from 0 without gaps, a message's place in
 * the returned vector is its number. Both builders rely on that and check nothing themselves, so
 * they need a vector that came from parse_messages.
 */
#include "tools/msgc/message_compiler.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "tools/msgc/compile_error.h"

namespace {

// The reader of the shell computes record offsets in 16 bits.
constexpr size_t kMaxRecordOffset = 32767;
constexpr long kMaxMessageNumber = 65535;

// The text is a view into the source, which must outlive the line. Numbers start at 1.
struct Line {
    std::string_view text;
    int number;
};

bool is_space(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_name_character(char c) { return is_lower(c) || is_digit(c) || c == '_'; }

// The names become constants of the programs: a keyword would not compile.
bool is_keyword(std::string_view name) {
    static const std::set<std::string_view> keywords = {
        "alignas",     "alignof",   "and",        "and_eq",    "asm",      "auto",         "bitand",
        "bitor",       "bool",      "break",      "case",      "catch",    "char",         "char8_t",
        "char16_t",    "char32_t",  "class",      "compl",     "concept",  "const",        "consteval",
        "constexpr",   "constinit", "const_cast", "continue",  "co_await", "co_return",    "co_yield",
        "decltype",    "default",   "delete",     "do",        "double",   "dynamic_cast", "else",
        "enum",        "explicit",  "export",     "extern",    "false",    "float",        "for",
        "friend",      "goto",      "if",         "inline",    "int",      "long",         "mutable",
        "namespace",   "new",       "noexcept",   "not",       "not_eq",   "nullptr",      "operator",
        "or",          "or_eq",     "private",    "protected", "public",   "register",     "reinterpret_cast",
        "requires",    "return",    "short",      "signed",    "sizeof",   "static",       "static_assert",
        "static_cast", "struct",    "switch",     "template",  "this",     "thread_local", "throw",
        "true",        "try",       "typedef",    "typeid",    "typename", "union",        "unsigned",
        "using",       "virtual",   "void",       "volatile",  "wchar_t",  "while",        "xor",
        "xor_eq"};
    return keywords.count(name) != 0;
}

// An empty result marks a character that is no hexadecimal digit, which keeps 0 free as the value
// of '0'.
std::optional<int> hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Always two digits, so 9 reads 0x09. The argument must be unsigned, or a high byte would give a
// negative index into the digits.
std::string describe_byte(unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex = "0x";
    hex += digits[c >> 4];
    hex += digits[c & 15];
    return hex;
}

// A cursor over one line. Each step starts where the one before stopped and pos_ only moves
// forward, so parse() can run once per object. The first fault ends the parse by throwing.
class MessageLineParser {
public:
    MessageLineParser(const std::string& file, const Line& line) : file_(file), line_(line) {}

    struct Parsed {
        long number;
        Message message;
    };

    // Number, name and text of a message line.
    Parsed parse() {
        skip_spaces();
        const long number = parse_number();
        // Catches "12abc", where the digits stop at a letter. A line that ends here passes and is
        // refused by parse_name instead.
        if (!at_end() && !is_space(peek())) fail("expected a space after the message number");
        skip_spaces();
        std::string name = parse_name();
        // The name also stops at a quote, so a text written directly against its name is caught
        // here.
        if (!at_end() && !is_space(peek())) fail("expected a space after the message name");
        skip_spaces();
        if (at_end() || peek() != '"') fail("expected the message text in double quotes after the name");
        // Steps over the opening quote; parse_quoted expects to start on the first character of
        // the text.
        ++pos_;
        std::string text = parse_quoted();
        skip_spaces();
        // This also refuses a comment after the text, since '#' starts a comment only as the first
        // character that is not blank.
        if (!at_end()) fail("unexpected text after the closing quote");
        return {number, {std::move(name), std::move(text)}};
    }

private:
    [[noreturn]] void fail(const std::string& message) const { throw CompileError(file_, line_.number, message); }
    bool at_end() const { return pos_ >= line_.text.size(); }
    // Has no bounds check, so callers test at_end() first.
    char peek() const { return line_.text[pos_]; }
    void skip_spaces() {
        while (!at_end() && is_space(peek())) ++pos_;
    }

    long parse_number() {
        if (at_end() || !is_digit(peek())) fail("expected a message number at the start of the line");
        long number = 0;
        while (!at_end() && is_digit(peek())) {
            number = number * 10 + (peek() - '0');
            // Tested after each digit, so the value never passes 655359 and cannot overflow
            // however many digits follow. Leading zeros are accepted: 007 is message 7.
            if (number > kMaxMessageNumber) fail("message number above " + std::to_string(kMaxMessageNumber));
            ++pos_;
        }
        return number;
    }

    std::string parse_name() {
        if (at_end() || peek() == '"') fail("expected the message name after the number");
        const size_t start = pos_;
        while (!at_end() && !is_space(peek()) && peek() != '"') ++pos_;
        // Cannot be empty: the caller has skipped the spaces, and the test above has ruled out the
        // end of the line and a quote. That makes name.front() below valid.
        const std::string name(line_.text.substr(start, pos_ - start));
        if (!is_lower(name.front()) || !std::all_of(name.begin(), name.end(), is_name_character))
            fail("message name \"" + name +
                 "\" is not a name of lower-case letters, digits and underscores that starts with a letter");
        if (is_keyword(name)) fail("message name \"" + name + "\" is a C++ keyword");
        return name;
    }

    // Returns the text with escapes already resolved and leaves the cursor just after the closing
    // quote. An escaped quote is consumed by parse_escape, so it does not end the text.
    std::string parse_quoted() {
        std::string text;
        for (;;) {
            if (at_end()) fail("missing closing quote");
            const auto c = static_cast<unsigned char>(peek());
            ++pos_;
            if (c == '"') return text;
            if (c == '\\') {
                text += parse_escape();
                continue;
            }
            if (c < 0x20 || c > 0x7E)
                fail("byte " + describe_byte(c) + " is not printable ASCII; write code page 437 glyphs as \\xNN");
            text += static_cast<char>(c);
        }
    }

    char parse_escape() {
        if (at_end()) fail("escape at the end of the line");
        const char c = peek();
        ++pos_;
        if (c == '\\' || c == '"') return c;
        if (c != 'x') fail(std::string("unknown escape \\") + c + "; use \\\\, \\\" or \\xNN");
        // Exactly two digits are read, so \x41B is the character 0x41 followed by a plain B.
        if (pos_ + 2 > line_.text.size()) fail("\\x needs two hexadecimal digits");
        const auto high = hex_value(line_.text[pos_]);
        const auto low = hex_value(line_.text[pos_ + 1]);
        if (!high || !low) fail("\\x needs two hexadecimal digits");
        pos_ += 2;
        // For \xE4 this is 14 * 16 + 4 = 228.
        const int value = *high * 16 + *low;
        // The records are padded with NUL bytes, so a NUL inside a text could not be told from the
        // padding.
        if (value == 0) fail("\\x00 would end the message early");
        return static_cast<char>(value);
    }

    // References, not copies: the file name and the line must outlive the parser.
    const std::string& file_;
    const Line& line_;
    size_t pos_ = 0;
};

// Blank lines are kept, so the numbers match the source. A final LF adds no empty line after it,
// and a last line without one is still returned.
std::vector<Line> split_lines(std::string_view source) {
    std::vector<Line> lines;
    int number = 1;
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view text = source.substr(start, end - start);
        // Accepts sources with CR LF line ends; otherwise the CR would be refused as text after
        // the closing quote.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        lines.push_back({text, number});
        ++number;
        // After a last line without LF this lies one past the size, which still ends the loop.
        start = end + 1;
    }
    return lines;
}

bool is_blank_or_comment(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos || text[first] == '#';
}

}  // namespace

std::vector<Message> parse_messages(std::string_view source, const std::string& file_name) {
    struct Entry {
        Message message;
        int line;
    };
    // Ordered by number, which the search for gaps below depends on. The line is kept for the
    // diagnostics.
    std::map<long, Entry> entries;
    std::map<std::string, std::pair<long, int>> names;  // number and line of each name
    // Stays 0 for an empty source, and the "no messages" error then names the file without a line.
    int last_line = 0;
    for (const Line& line : split_lines(source)) {
        last_line = line.number;
        if (is_blank_or_comment(line.text)) continue;
        auto [number, message] = MessageLineParser(file_name, line).parse();
        const std::string& text = message.text;
        // Counted after the escapes are resolved, so \xNN is one character.
        if (text.size() > kMaxMessageLength)
            throw CompileError(file_name, line.number,
                               "message " + std::to_string(number) + " is " + std::to_string(text.size()) +
                                   " characters long; at most " + std::to_string(kMaxMessageLength) + " fit");
        if (entries.count(number) != 0)
            throw CompileError(file_name, line.number,
                               "message " + std::to_string(number) + " is already defined on line " +
                                   std::to_string(entries.at(number).line));
        // A name already present is left as it was and returned, so the error can point at its
        // first use.
        const auto [named, fresh] = names.emplace(message.name, std::pair{number, line.number});
        if (!fresh)
            throw CompileError(file_name, line.number,
                               "message name \"" + message.name + "\" is already used by message " +
                                   std::to_string(named->second.first) + " on line " +
                                   std::to_string(named->second.second));
        // Moves the message out, so this comes last: text above refers into it and must not be
        // read afterwards.
        entries.emplace(number, Entry{std::move(message), line.number});
    }
    if (entries.empty()) throw CompileError(file_name, last_line, "no messages");

    std::vector<Message> messages;
    long expected = 0;
    for (auto& [number, entry] : entries) {
        // Duplicates are already refused, so a difference here means a gap. With 0, 1 and 3
        // defined, the loop reaches 3 while expecting 2 and reports 2 as missing at the line of 3.
        if (number != expected)
            throw CompileError(file_name, entry.line,
                               "message " + std::to_string(expected) + " is missing (numbers must run from 0 without gaps; next defined is " +
                                   std::to_string(number) + ")");
        messages.push_back(std::move(entry.message));
        ++expected;
    }

    // At least 1, so that messages which are all empty still get a record each.
    size_t record_size = 1;
    for (const auto& message : messages) record_size = std::max(record_size, message.text.size());
    // Limits where the last record starts, not where it ends. With records of 100 bytes, 328
    // messages fit: the last starts at 1 + 327 * 100 = 32701, and one more would start at 32801.
    if (1 + (messages.size() - 1) * record_size > kMaxRecordOffset)
        throw CompileError(file_name, entries.rbegin()->second.line,
                           "too many messages for records of " + std::to_string(record_size) +
                               " bytes: the last record would lie beyond offset " + std::to_string(kMaxRecordOffset));
    return messages;
}

// Record n starts at 1 + n * record size. "Hi", "" and "Bye" give the size byte 3 and three
// records of 3 bytes, the last at offset 7. The size must be worked out as in parse_messages, or
// the offset limit checked there would not hold for this file.
std::string build_message_file(const std::vector<Message>& messages) {
    size_t record_size = 1;
    for (const auto& message : messages) record_size = std::max(record_size, message.text.size());
    // The size has a single byte, so no text may be longer than 255.
    std::string file(1, static_cast<char>(static_cast<uint8_t>(record_size)));
    for (const auto& message : messages) {
        file += message.text;
        // A text as long as the record gets no NUL after it, so a reader has to stop at the record
        // size too.
        file.append(record_size - message.text.size(), '\0');
    }
    return file;
}

// Writes the names unchecked. It relies on parse_messages having refused keywords, repeated names
// and characters that an identifier cannot hold.
std::string build_message_ids(const std::vector<Message>& messages) {
    std::string header =
        "// Written by pictra_msgc from messages.txt: the number of each message, by its name.\n"
        "#pragma once\n"
        "\n"
        "namespace msg {\n"
        "\n";
    for (size_t number = 0; number < messages.size(); ++number)
        header += "constexpr int " + messages[number].name + " = " + std::to_string(number) + ";\n";
    header += "\n}  // namespace msg\n";
    return header;
}
