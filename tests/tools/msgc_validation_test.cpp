// The build's message compiler refuses faulty sources with a located message
// and writes exactly the documented layouts for good ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/support/data_sources.h"
#include "tests/support/headless_pc.h"
#include "tests/tools/compiler_run.h"

namespace data_test {
namespace {

RunResult run_compiler(const std::vector<std::string>& args) { return run_build_tool("pictra_msgc", args); }

// One faulty source and what the compiler must say of it. The name becomes part of the test's
// name, so it holds only letters, digits or underscores and differs from the others. The
// diagnostic starts with the line number.
struct BadMessages {
    std::string name;
    std::string source;
    std::string diagnostic;  // after "<file>:"
};

void PrintTo(const BadMessages& c, std::ostream* os) { *os << c.name; }

class MessageCompilerRefuses : public ::testing::TestWithParam<BadMessages> {};

// The test itself creates only the source in the fresh directory, so an OUT.MSG found afterwards
// came from the compiler. Bad usage ends with 2, so a wrong argument list cannot pass for a
// refusal, which ends with 1.
TEST_P(MessageCompilerRefuses, WithALocatedDiagnosticAndNoOutput) {
    const BadMessages& c = GetParam();
    testing_support::TempDir dir;
    const auto source = dir.file("messages.txt", c.source);
    const auto output = dir.path() / "OUT.MSG";
    const RunResult r = run_compiler({"messages", source.string(), output.string()});
    EXPECT_EQ(r.exit_code, 1) << r.output;
    // Path, line number and message are looked for as one run of text, so the right words on the
    // wrong line fail. More may follow: a case can give just the start of a long message.
    EXPECT_NE(r.output.find(source.string() + ":" + c.diagnostic), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MessageCompilerRefuses,
    ::testing::Values(
        BadMessages{"NoQuotes", "0 ok \"ok\"\n1 oops oops\n", "2: expected the message text in double quotes"},
        BadMessages{"NoNumber", "# fine\ntext \"text\"\n", "2: expected a message number"},
        BadMessages{"Unclosed", "0 open \"open\n", "1: missing closing quote"},
        BadMessages{"TrailingText", "0 a \"a\" b\n", "1: unexpected text after the closing quote"},
        BadMessages{"UnknownEscape", "0 a \"a\\q\"\n", "1: unknown escape \\q"},
        BadMessages{"ShortHexEscape", "0 a \"a\\x4\"\n", "1: \\x needs two hexadecimal digits"},
        BadMessages{"NulEscape", "0 a \"a\\x00b\"\n", "1: \\x00 would end the message early"},
        BadMessages{"Duplicate", "0 a \"a\"\n1 b \"b\"\n1 c \"c\"\n", "3: message 1 is already defined on line 2"},
        BadMessages{"Gap", "0 a \"a\"\n1 b \"b\"\n3 d \"d\"\n", "3: message 2 is missing"},
        BadMessages{"NoZero", "1 b \"b\"\n", "1: message 0 is missing"},
        BadMessages{"TooLong", "0 x \"" + std::string(80, 'x') + "\"\n", "1: message 0 is 80 characters long; at most 79 fit"},
        BadMessages{"NonAscii", "0 ok \"ok\"\n1 cafe \"caf\xC3\xA9\"\n", "2: byte 0xC3 is not printable ASCII"},
        BadMessages{"Tab", "0 a \"a\tb\"\n", "1: byte 0x09 is not printable ASCII"},
        BadMessages{"Empty", "# nothing\n", "1: no messages"},
        // The names become the programs' constants.
        BadMessages{"NoName", "0 a \"a\"\n1 \"b\"\n", "2: expected the message name after the number"},
        BadMessages{"NameWithCapitals", "0 Press_key \"a\"\n", "1: message name \"Press_key\" is not a name of"},
        BadMessages{"NameStartingWithADigit", "0 2nd \"a\"\n", "1: message name \"2nd\" is not a name"},
        BadMessages{"NameWithAHyphen", "0 any-key \"a\"\n", "1: message name \"any-key\" is not a name"},
        BadMessages{"NameStartingWithAnUnderscore", "0 _key \"a\"\n", "1: message name \"_key\" is not a name"},
        BadMessages{"NameGluedToTheText", "0 key\"a\"\n", "1: expected a space after the message name"},
        BadMessages{"KeywordName", "0 a \"a\"\n1 delete \"b\"\n", "2: message name \"delete\" is a C++ keyword"},
        BadMessages{"DuplicateName", "0 a \"a\"\n\n2 a \"c\"\n1 b \"b\"\n",
                    "3: message name \"a\" is already used by message 0 on line 1"}),
    [](const ::testing::TestParamInfo<BadMessages>& param_info) { return param_info.param.name; });

// The layout is one byte with the longest message's length, then the messages in order of number,
// each padded with NULs to that length. There is no terminator: message 2 fills its record to the
// last byte.
TEST(MessageCompiler, WritesRecordsOfTheLongestLengthWithEscapes) {
    testing_support::TempDir dir;
    const auto source = dir.file("messages.txt",
                                 "# comment\n"
                                 "\n"
                                 "1 two \"two \\\"q\\\" \\\\ \\xDB\"\n"
                                 "0 one \" a \"\n"
                                 "2 three \"" + std::string(79, 'z') + "\"\n");
    const auto output = dir.path() / "OUT.MSG";
    const RunResult r = run_compiler({"messages", source.string(), output.string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    // 0x4F is 79. Message 0 has 3 characters and 76 NULs, message 1 has 11 (each escape gives one
    // byte) and 68 NULs, message 2 has 79 and none: 1 + 3 * 79 = 238 bytes.
    const std::string expected = std::string(1, '\x4F') + " a " + std::string(76, '\0') + "two \"q\" \\ \xDB" +
                                 std::string(79 - 11, '\0') + std::string(79, 'z');
    EXPECT_EQ(read_bytes(output), expected);
}

// The optional last path asks for the header. The source lists 1 before 0, yet the constants come
// out in order of number. The header names its source without the directory, so its text does not
// depend on where the build runs.
TEST(MessageCompiler, WritesTheNamesAsConstantsWhenAskedForTheHeader) {
    testing_support::TempDir dir;
    const auto source = dir.file("messages.txt", "# names\n1  second_key   \"b\"\n0 press_any_key_2 \"a\"\n");
    const auto output = dir.path() / "OUT.MSG";
    const auto header = dir.path() / "message_ids.h";
    const RunResult r = run_compiler({"messages", source.string(), output.string(), header.string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(read_bytes(header),
              "// Written by pictra_msgc from messages.txt: the number of each message, by its name.\n"
              "#pragma once\n"
              "\n"
              "namespace msg {\n"
              "\n"
              "constexpr int press_any_key_2 = 0;\n"
              "constexpr int second_key = 1;\n"
              "\n"
              "}  // namespace msg\n");
    EXPECT_EQ(read_bytes(output), std::string(1, '\x01') + "ab");
}

TEST(MessageCompiler, WritesNoHeaderForAFaultySource) {
    testing_support::TempDir dir;
    const auto source = dir.file("messages.txt", "0 a \"a\"\n1 a \"b\"\n");
    const auto header = dir.path() / "message_ids.h";
    const RunResult r = run_compiler({"messages", source.string(), (dir.path() / "OUT.MSG").string(), header.string()});
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_FALSE(std::filesystem::exists(header));
}

struct BadTopic {
    std::string name;
    std::string source;
    std::string diagnostic;
};

void PrintTo(const BadTopic& c, std::ostream* os) { *os << c.name; }

class HelpCompilerRefuses : public ::testing::TestWithParam<BadTopic> {};

std::string lines_of(int count, size_t length) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(length, 'a') + "\n";
    return text;
}

// The faulty topic comes second, after a good one, so a compiler that wrote each topic as it read
// it would leave files behind. The diagnostic must also name the topic at fault and not the first
// one.
TEST_P(HelpCompilerRefuses, WithALocatedDiagnosticAndNoOutput) {
    const BadTopic& c = GetParam();
    testing_support::TempDir dir;
    const auto good = dir.file("00.txt", "Good\nline\n");
    const auto bad = dir.file("01.txt", c.source);
    const auto index = dir.path() / "OUT.HLI";
    const auto text = dir.path() / "OUT.HLP";
    const RunResult r = run_compiler({"help", index.string(), text.string(), good.string(), bad.string()});
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find(bad.string() + ":" + c.diagnostic), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(index));
    EXPECT_FALSE(std::filesystem::exists(text));
}

// Widths count the bytes written, and each brace of a highlight becomes one: 72 letters and two
// braces make 74. TooBig has 30 * 70 letters, 29 line ends of two bytes and the terminator, 2159
// in all. It breaks the line limit too, so the size has to be reported first; a topic within the
// width and line limits reaches only 21 * 73 + 20 * 2 + 1 = 1574 bytes.
INSTANTIATE_TEST_SUITE_P(
    Faults, HelpCompilerRefuses,
    ::testing::Values(
        BadTopic{"TooWide", "ok\n" + std::string(74, 'w') + "\nend\n", "2: line is 74 bytes long; the help box fits lines of at most 73 bytes"},
        BadTopic{"TooWideByColourSwitches", "{" + std::string(72, 'w') + "}\nend\n", "1: line is 74 bytes long"},
        BadTopic{"TooTall", lines_of(22, 10), "22: topic has 22 lines; the help box fits at most 21"},
        BadTopic{"TooBig", lines_of(30, 70), "30: topic is 2159 bytes with its terminator; at most 2000 fit"},
        BadTopic{"LastLineLonger", "ab\nabc\n", "2: the last line is 3 bytes long, longer than the longest line before it (2)"},
        BadTopic{"SingleLine", "alone\n", "1: the last line is 5 bytes long"},
        BadTopic{"UnclosedHighlight", "{ab\nxy\n", "1: highlighted passage not closed"},
        BadTopic{"StrayClose", "ab}\nxy\n", "1: '}' without a '{'"},
        BadTopic{"NestedOpen", "{a{b}\nxy\n", "1: '{' inside a highlighted passage"},
        BadTopic{"CarriageReturn", "ab\r\nxy\n", "1: carriage return in the source"},
        BadTopic{"Tab", "a\tb\nxy\n", "1: tab character"},
        BadTopic{"NonAscii", "ab\ncaf\xC3\xA9 ok\nx\n", "2: byte 195 is not printable ASCII"},
        BadTopic{"Empty", "\n", "1: empty help topic"}),
    [](const ::testing::TestParamInfo<BadTopic>& param_info) { return param_info.param.name; });

TEST(HelpCompiler, WritesIndexAndTopicsWithMarkupAndLineEnds) {
    testing_support::TempDir dir;
    // The three-line topic of 2, 4 and 3 characters: L = 3, W = 5.
    const auto first = dir.file("00.txt", "ab\n{cd}\n{{x}}\n");
    // Largest topic that fits: 21 lines of 73 bytes, the last shorter, no final LF.
    std::string widest = lines_of(20, 73) + "last";
    const auto second = dir.file("01.txt", widest);
    const auto index = dir.path() / "OUT.HLI";
    const auto text = dir.path() / "OUT.HLP";
    const RunResult r = run_compiler({"help", index.string(), text.string(), first.string(), second.string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;

    // Single braces turn into 0x10 and 0x11, doubled ones into one plain brace, and LF into CR LF
    // except after the last line. The literal is split after \x10 because c and d are hexadecimal
    // digits and would join the escape. The NUL is added as a character, since a string built from
    // a literal stops at the first NUL.
    const std::string topic0 = std::string("ab\r\n\x10" "cd\x11\r\n{x}") + '\0';
    std::string topic1;
    for (int i = 0; i < 20; ++i) topic1 += std::string(73, 'a') + "\r\n";
    topic1 += "last";
    topic1 += '\0';
    EXPECT_EQ(read_bytes(text), topic0 + topic1);
    const std::string hli = read_bytes(index);
    // Four bytes for each of the two topics: where its text starts in the help file. The second
    // starts after the 14 bytes of the first, its terminator included.
    ASSERT_EQ(hli.size(), 8u);
    EXPECT_EQ(read_u32_le(hli, 0), 0u);
    EXPECT_EQ(read_u32_le(hli, 4), topic0.size());
}

// A wrong number of arguments ends with 2, an unreadable source with 1. The messages command takes
// a source, an output and perhaps a header, so one path or four are refused; help needs at least
// one topic after its two outputs.
TEST(Compiler, RejectsBadUsageAndMissingFiles) {
    EXPECT_EQ(run_compiler({}).exit_code, 2);
    EXPECT_EQ(run_compiler({"messages", "only-one"}).exit_code, 2);
    EXPECT_EQ(run_compiler({"messages", "in.txt", "out.msg", "out.h", "extra"}).exit_code, 2);
    EXPECT_EQ(run_compiler({"help", "a.hli", "a.hlp"}).exit_code, 2);
    testing_support::TempDir dir;
    const std::string missing = (dir.path() / "missing.txt").string();
    const RunResult r = run_compiler({"messages", missing, (dir.path() / "OUT.MSG").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find(missing + ": cannot open"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace data_test
