// The message and help files in the program directory hold exactly what their
// readable sources say, in the layouts the shell reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/data_sources.h"

namespace data_test {
namespace {

// Rebuilds the expected contents of the message and help files from their readable sources and
// compares them with the bytes in the program directory. The message file is one byte giving the
// record size, then equal records in number order. The help index holds one four-byte offset per
// topic, pointing at NUL-terminated text in the help file. The key tests look at converted
// sources, not at the built help file, and lean on the index test to show that both agree. The
// tests share no state and may run in any order.
std::string topic_file_name(int topic) {
    char name[16];
    // Single digits are zero-padded, so topic 7 gives help/07.txt.
    std::snprintf(name, sizeof name, "help/%02d.txt", topic);
    return name;
}

TEST(MessageFile, HoldsTheSourceTextsInFixedRecords) {
    const auto source = read_message_source(read_bytes(source_path("messages.txt")));
    const std::string bytes = read_bytes(program_file("PICTRA.MSG"));
    ASSERT_FALSE(bytes.empty());
    // The cast keeps a byte above 127 from turning negative and then into a huge size_t.
    const size_t record_size = static_cast<unsigned char>(bytes[0]);

    ASSERT_EQ(source.size(), static_cast<size_t>(kMessageCount));
    size_t longest = 0;
    for (size_t n = 0; n < source.size(); ++n) {
        EXPECT_EQ(source[n].number, static_cast<int>(n)) << "messages.txt lists the numbers in order";
        longest = std::max(longest, source[n].text.size());
    }
    EXPECT_EQ(record_size, longest) << "records are as long as the longest message";
    EXPECT_GE(record_size, 1u);
    EXPECT_LE(record_size, 79u);
    // The exact size rules out trailing bytes. It must hold before the loop below, because substr
    // throws when a record would start past the end.
    ASSERT_EQ(bytes.size(), 1 + source.size() * record_size);

    for (size_t n = 0; n < source.size(); ++n) {
        const std::string record = bytes.substr(1 + n * record_size, record_size);
        const std::string& text = source[n].text;
        EXPECT_EQ(record.substr(0, text.size()), text) << "message " << n;
        // The subtraction needs a record at least as long as the text, which holds when the record
        // size equals the longest message.
        EXPECT_EQ(record.substr(text.size()), std::string(record_size - text.size(), '\0'))
            << "message " << n << " is padded with NUL bytes only";
        // A NUL inside a text could not be told from the padding after it.
        EXPECT_EQ(text.find('\0'), std::string::npos);
        // The limit is that of a signed 16-bit offset and applies to the start of a record. With
        // records of 79 bytes, message 414 starts at 32707 and still fits, while 415 would start
        // at 32786.
        EXPECT_LT(1 + n * record_size, 32768u) << "record offsets stay within 16 bits";
    }
}

TEST(MessageIds, NameEveryNumberOfTheSourceInOrder) {
    const auto source = read_message_source(read_bytes(source_path("messages.txt")));
    const std::string header =
        read_bytes(std::filesystem::path(PICTRA_BINARY_DIR) / "generated" / "pictra" / "message_ids.h");
    std::string constants;
    for (const auto& message : source)
        constants += "constexpr int " + message.name + " = " + std::to_string(message.number) + ";\n";
    const size_t at = header.find("namespace msg {\n\n");
    ASSERT_NE(at, std::string::npos) << header;
    // The comparison runs to the end of the header, so an extra constant, a changed order or text
    // after the namespace fails as well.
    EXPECT_EQ(header.substr(at), "namespace msg {\n\n" + constants + "\n}  // namespace msg\n");
    EXPECT_NE(header.find("#pragma once\n"), std::string::npos);
}

TEST(HelpFiles, IndexPointsAtEachTopicCompiledFromItsSource) {
    const std::string index = read_bytes(program_file("PICTRA.HLI"));
    const std::string text = read_bytes(program_file("PICTRA.HLP"));
    ASSERT_EQ(index.size(), static_cast<size_t>(4 * kTopicCount));
    for (int topic = 0; topic < kTopicCount; ++topic) {
        SCOPED_TRACE(topic_file_name(topic));
        // Topic n has its offset in bytes 4n to 4n+3 of the index, so topic 3 is read from byte
        // 12.
        const uint32_t offset = read_u32_le(index, static_cast<size_t>(4 * topic));
        ASSERT_LT(offset, text.size());
        const size_t nul = text.find('\0', offset);
        ASSERT_NE(nul, std::string::npos) << "the topic ends with a NUL";
        // The terminating NUL is part of the compared text and counts towards the 2000 bytes: an
        // offset of 100 with the NUL at 150 gives 51 bytes.
        const std::string built = text.substr(offset, nul - offset + 1);
        EXPECT_LE(built.size(), 2000u) << "the help box reads at most 2000 bytes";
        EXPECT_EQ(built, help_source_to_topic(read_bytes(source_path(topic_file_name(topic)))));
    }
}

// Geometry of the help box as the shell computes it from a topic's bytes.
struct HelpBox {
    int width = 0;  // longest CR-ended line plus one
    // Starts at one because the last line ends with the NUL, not with a CR.
    int lines = 1;
    size_t last_line = 0;
    size_t longest_before_last = 0;
};

// The topic must contain a NUL, and a LF must follow each CR. For AB CR LF CDE CR LF F NUL the
// lengths before the last line are 2 and 3, so width is 4, lines is 3 and last_line is 1. Colour
// switch bytes count towards a length like any other byte.
HelpBox measure(const std::string& topic) {
    HelpBox box;
    size_t line_start = 0;
    for (size_t i = 0; i < topic.size() && topic[i] != '\0'; ++i) {
        if (topic[i] != '\r') continue;
        const size_t length = i - line_start;
        box.longest_before_last = std::max(box.longest_before_last, length);
        box.width = std::max(box.width, static_cast<int>(length) + 1);
        ++box.lines;
        line_start = i + 2;  // past the LF: it does not count for the next line
    }
    box.last_line = topic.find('\0') - line_start;
    return box;
}

TEST(HelpFiles, EveryTopicBoxFitsTheScreen) {
    const std::string index = read_bytes(program_file("PICTRA.HLI"));
    const std::string text = read_bytes(program_file("PICTRA.HLP"));
    for (int topic = 0; topic < kTopicCount; ++topic) {
        SCOPED_TRACE(topic_file_name(topic));
        const uint32_t offset = read_u32_le(index, static_cast<size_t>(4 * topic));
        // The slice runs on into the topics that follow; measure stops at the first NUL.
        const HelpBox box = measure(text.substr(offset));
        // Integer division rounds down. A width of 74 gives left 3 and right 77, which passes; 75
        // gives left 2 and fails the check below. In the same way 21 lines give t = 2 and pass,
        // while 22 give t = 1 and fail.
        const int left = (80 - box.width) / 2;
        const int right = left + box.width;
        const int t = (25 - box.lines) / 2;
        EXPECT_GE(left - 2, 1);
        EXPECT_LE(right, 80);
        EXPECT_GE(t - 1, 1);
        EXPECT_LE(t + box.lines, 25);
        EXPECT_LE(box.last_line, box.longest_before_last) << "the unmeasured last line stays inside the box";
        // Without a CR-ended line the width would stay 0, and the box would have no measured size.
        EXPECT_GE(box.lines, 2);
    }
}

TEST(HelpFiles, TopicBytesArePrintableAsciiLineEndsAndColourSwitches) {
    const std::string text = read_bytes(program_file("PICTRA.HLP"));
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool printable = c >= 0x20 && c <= 0x7E;
        // 16 and 17 are the bytes that the key test below expects before and after a highlighted
        // key.
        const bool control = c == 0 || c == 16 || c == 17 || c == '\r' || c == '\n';
        EXPECT_TRUE(printable || control) << "byte " << int(c) << " at " << i;
        if (c == '\r') {
            // at() throws if the CR is the last byte of the file, where operator[] would quietly
            // give a NUL.
            EXPECT_EQ(text.at(i + 1), '\n') << "a CR always starts a CR LF pair";
        }
        if (c == '\n') {
            EXPECT_EQ(text.at(i - 1), '\r');
        }
    }
}

// Each help page belongs to a screen; its keys must all be explained there, in
// the highlight colour.
struct TopicKeys {
    int topic;
    std::vector<std::string> keys;
};

// GoogleTest finds this by argument lookup and prints the topic number instead of the raw bytes of
// the parameter.
void PrintTo(const TopicKeys& t, std::ostream* os) { *os << "topic " << t.topic; }

class HelpTopicKeys : public ::testing::TestWithParam<TopicKeys> {};

TEST_P(HelpTopicKeys, NamesEveryKeyOfItsScreenHighlighted) {
    const TopicKeys& want = GetParam();
    const std::string topic = help_source_to_topic(read_bytes(source_path(topic_file_name(want.topic))));
    for (const auto& key : want.keys) {
        // Both switches are part of the search, so the key E is not satisfied by a highlighted
        // Enter.
        const std::string highlighted = std::string("\x10") + key + "\x11";
        EXPECT_NE(topic.find(highlighted), std::string::npos) << "topic " << want.topic << " lacks key " << key;
    }
}

// Topics 8, 9, 13, 15 and 16 have no entry, so their keys are not checked here.
INSTANTIATE_TEST_SUITE_P(
    Screens, HelpTopicKeys,
    ::testing::Values(
        TopicKeys{0, {"Enter", "Space", "?", "C", "D", "E", "I", "P", "R", "S", "T", "V", "W", "Alt+D", "Alt+C",
                      "F1", "F2", "Home", "PgUp", "PgDn", "Cursor keys", "Esc", "F3"}},
        TopicKeys{1, {"Y", "N"}}, TopicKeys{2, {"D", "P", "Esc"}}, TopicKeys{3, {"Y", "N"}},
        TopicKeys{4, {"Up", "Down", "C", "B", "Alt+B", "Enter"}},
        TopicKeys{5, {"Cursor keys", "Home", "End", "Enter", "Backspace", "Del", "Ins", "Alt+D", "Alt+I", "Alt+Q", "Esc"}},
        TopicKeys{6, {"1", "2", "3"}}, TopicKeys{7, {"Up", "Down", "Enter", "Esc"}},
        TopicKeys{10, {"Cursor keys", "PgUp", "PgDn", "Home", "Enter", "C", "Esc"}}, TopicKeys{11, {"E", "W"}},
        TopicKeys{12, {"Y", "N"}}, TopicKeys{14, {"Y", "N"}}, TopicKeys{17, {"1", "9"}}));

}  // namespace
}  // namespace data_test
