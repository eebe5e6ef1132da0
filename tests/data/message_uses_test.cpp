// Every message fits the way the shell uses it: its printf directives take
// exactly the arguments its callers pass, and its text fits the box, row or
// column it is shown in.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "tests/data/data_sources.h"
#include "uilib/message_format.h"

namespace data_test {
namespace {

enum class Arg { integer, character, real, string };

// Arguments each formatted message is given by its callers.
const std::map<int, std::vector<Arg>>& formatted_messages() {
    static const std::map<int, std::vector<Arg>> table = {
        {0, {Arg::real}},                 // title: the version 3.1
        {10, {Arg::character}},           // location in a root directory: drive letter
        {11, {Arg::character, Arg::string}},  // location: drive letter, directory
        {12, {Arg::integer, Arg::integer}},   // page counter: page, page count
        {14, {Arg::string}},              // refusal: cursor name
        {16, {Arg::real, Arg::string}},   // about: version, build date
        {17, {Arg::string}},              // about: the product's years
        {23, {Arg::string}},              // new-comment offer: picture path
        {25, {Arg::string}},              // open failure: path
        {38, {Arg::string}},              // not a JPEG: path
        {40, {Arg::string}},              // W on a GIF: cursor name
        {71, {Arg::integer, Arg::integer}},   // shortened save: characters lost, characters stored
        {73, {Arg::string}},              // picture changed meanwhile: name
        {78, {Arg::string}},              // kept copy: host path
        {79, {Arg::string}},              // leftover copy: the original's host path
        {80, {Arg::string}},              // leftover copy: its host path
    };
    return table;
}

// The conversions of a format in order, read independently of the formatter;
// nullopt for a directive that no caller's argument can satisfy.
std::vector<std::optional<Arg>> conversions(const std::string& format) {
    std::vector<std::optional<Arg>> found;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        size_t j = i + 1;
        while (j < format.size() && std::string("-+ #0").find(format[j]) != std::string::npos) ++j;
        while (j < format.size() && isdigit(static_cast<unsigned char>(format[j]))) ++j;
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && isdigit(static_cast<unsigned char>(format[j]))) ++j;
        }
        std::string length;
        while (j < format.size() && std::string("hlL").find(format[j]) != std::string::npos) length += format[j++];
        const char c = j < format.size() ? format[j] : '\0';
        i = j;
        if (c == '%' && length.empty()) continue;
        if (std::string("diuxXo").find(c) != std::string::npos && c != '\0' && length.empty())
            found.push_back(Arg::integer);
        else if (c == 'c' && length.empty())
            found.push_back(Arg::character);
        else if (std::string("feEgG").find(c) != std::string::npos && c != '\0' && (length.empty() || length == "l"))
            found.push_back(Arg::real);
        else if (c == 's' && length.empty())
            found.push_back(Arg::string);
        else
            found.push_back(std::nullopt);
    }
    return found;
}

TEST(MessageDirectives, MatchTheArgumentsOfEveryCaller) {
    const auto& texts = built_messages();
    ASSERT_EQ(texts.size(), static_cast<size_t>(kMessageCount));
    for (int n = 0; n < kMessageCount; ++n) {
        const auto it = formatted_messages().find(n);
        const auto found = conversions(texts[n]);
        if (it == formatted_messages().end()) {
            // Shown as stored, so even "%%" would show both percent signs.
            EXPECT_EQ(texts[n].find('%'), std::string::npos) << "message " << n << " is shown unformatted";
            continue;
        }
        ASSERT_EQ(found.size(), it->second.size()) << "message " << n << ": " << texts[n];
        for (size_t k = 0; k < found.size(); ++k) {
            ASSERT_TRUE(found[k].has_value()) << "message " << n << " directive " << k;
            EXPECT_EQ(*found[k], it->second[k]) << "message " << n << " directive " << k;
        }
    }
}

// A message as its callers format it, with the longest arguments they pass:
// names of 12 characters, shell paths of 14, 26 pages, a 63-character directory.
std::string formatted(int n) {
    const std::string& t = built_messages().at(static_cast<size_t>(n));
    switch (n) {
    case 0: return format_text(t, {3.1});
    case 10: return format_text(t, {'C'});
    case 11: return format_text(t, {'C', std::string(63, 'D')});
    case 12: return format_text(t, {26, 26});
    case 14: return format_text(t, {"ABCDEFGH.GIF"});
    case 16: return format_text(t, {3.1, "May 10 1997"});
    case 17: return format_text(t, {"1994-1997"});
    case 23: return format_text(t, {"C:ABCDEFGH.GIF"});
    case 25: return format_text(t, {"ABCDEFGH.GIF"});
    case 38: return format_text(t, {"C:ABCDEFGH.JPG"});
    case 40: return format_text(t, {"ABCDEFGH.GIF"});
    case 71: return format_text(t, {65535, 65535});
    case 73: return format_text(t, {"ABCDEFGH.GIF"});
    // Host paths are cut from their front to what the notice line leaves.
    case 78: case 79: case 80: {
        const size_t room = 76 - format_text(t, {""}).size();
        return format_text(t, {std::string(room, 'p')});
    }
    default: return t;
    }
}

TEST(MessageDirectives, FormattingLeavesNoDirectiveUnapplied) {
    for (const auto& [n, kinds] : formatted_messages()) {
        const std::string out = formatted(n);
        EXPECT_EQ(out.find('%'), std::string::npos) << "message " << n << " formatted: " << out;
    }
    EXPECT_NE(format_text(built_messages()[0], {3.1}).find("3.10"), std::string::npos) << "the version shows as 3.10";
    EXPECT_NE(format_text(built_messages()[16], {3.1, "May 10 1997"}).find("3.10"), std::string::npos);
}

// Longest (and, where a box is sized by the text, shortest) length of each
// message, formatted, from the place it is shown in.
struct Room {
    int number;
    size_t min_length;
    size_t max_length;
    const char* place;
};

const Room kRooms[] = {
    {0, 1, 78, "centred on the top frame row"},
    {10, 1, 30, "centred on the status row between the page counter and the arrows"},
    {11, 1, 78, "centred on the status row"},
    {12, 1, 20, "status row from column 4, left of the centred location"},
    {13, 1, 74, "drive chooser prompt box, (40 - L/2 - 2) to (40 - L/2 + L)"},
    {14, 1, 39, "directory notice (20,10)-(60,13)"},
    {15, 1, 26, "from column 27 in boxes (25,10)-(53,13)"},
    {16, 1, 36, "about box (21,10)-(58,14)"},
    {17, 1, 36, "about box (21,10)-(58,14)"},
    {18, 1, 30, "quit box from column 18, before \"<Y>\" at 49"},
    {19, 1, 42, "colour dialog (18,4)-(61,17)"},
    {20, 1, 42, "colour dialog"},
    {21, 1, 42, "colour dialog"},
    {22, 1, 42, "colour dialog"},
    {23, 1, 54, "new-comment offer box (12,10)-(67,13)"},
    {24, 48, 54, "new-comment offer; the box reaches \"<N>\" at 62-64 only when this is 48 or longer"},
    {25, 1, 27, "centred in (25,10)-(53,13) with a picture name"},
    {27, 1, 78, "centred on the editor's bottom frame row"},
    {28, 1, 44, "save question (17,10)-(62,12)"},
    {29, 1, 73, "centred on the bottom frame row and in a box (37 - L/2, 10)-(L/2 + 41, 12)"},
    {32, 52, 74, "delete question; the box reaches \"<N>\" at 64-66 only when this is 52 or longer"},
    {34, 1, 42, "colour dialog"},
    {37, 14, 17, "page arrows from column 62, before column 79"},
    {38, 1, 74, "not-a-JPEG box (d - 2) to (d + w + 2), d = 40 - w/2"},
    {40, 1, 39, "directory notice (20,10)-(60,13)"},
    {41, 1, 73, "box (37 - L/2, 11)-(41 + L/2, 13)"},
    {48, 0, 26, "twice around message 15 on row 25"},
    {50, 1, 73, "box (37 - L/2, 10)-(41 + L/2, 13)"},
    {51, 1, 73, "box (37 - L/2, 10)-(41 + L/2, 12)"},
    {54, 1, 78, "a line of a comment"},
    {56, 1, 25, "rename box (26,10)-(52,13)"},
    {57, 1, 15, "sort box (31,10)-(47,13)"},
    {61, 1, 27, "box (25,10)-(53,13)"},
    {64, 1, 36, "about box"},
    {69, 1, 76, "notice box of the widest file notice, 76 inside"},
    {70, 1, 76, "notice box of the widest file notice, 76 inside"},
    {71, 1, 76, "shortened-save question, box (d - 2, 10)-(81 - d, 13)"},
    {72, 48, 54, "shortened-save question; \"<Y>\" at 53 and \"<N>\" at 62 in its padding"},
    {73, 1, 76, "notice box of the widest file notice, 76 inside"},
    {74, 1, 76, "notice box of the widest file notice, 76 inside"},
    {78, 1, 76, "notice box line, 76 wide at most"},
    {79, 1, 76, "notice box line"},
    {80, 1, 76, "notice box line"},
    {81, 1, 76, "notice box line"},
};

TEST(MessageRoom, EveryMessageFitsWhereItIsShown) {
    for (const Room& room : kRooms) {
        const std::string out = formatted(room.number);
        EXPECT_GE(out.size(), room.min_length) << "message " << room.number << " in " << room.place << ": " << out;
        EXPECT_LE(out.size(), room.max_length) << "message " << room.number << " in " << room.place << ": " << out;
    }
    // The pause after a comment: message 48, message 15, message 48 centred on row 25.
    EXPECT_LE(2 * formatted(48).size() + formatted(15).size(), 78u);
    // The no-comment box is sized by message 50 and also holds message 15.
    EXPECT_GE(2 * (formatted(50).size() / 2) + 3, formatted(15).size());
}

// Key bar: each description follows its label and must end before the next
// label column of its row (one blank left between), or before the frame.
struct KeyBarEntry {
    int message;
    int description_column;
    int next_label_column;
};

TEST(MessageRoom, KeyBarDescriptionsFitBetweenTheirLabels) {
    const KeyBarEntry entries[] = {
        {39, 4, 31}, {42, 32, 60}, {49, 61, 81},            // row 21: W, T, E
        {1, 4, 31},  {4, 33, 41},  {7, 44, 60}, {8, 61, 81}, {59, 61, 81},  // row 22: C, F1, ESC, V
        {2, 8, 31},  {58, 8, 31},  {5, 32, 60}, {9, 61, 81},  // row 23: ENTER, I, S
        {3, 4, 31},  {6, 36, 60},  {31, 61, 81},             // row 24: P, ALT+C, D
    };
    for (const auto& e : entries) {
        const std::string& text = built_messages().at(static_cast<size_t>(e.message));
        const int last_column = e.description_column + static_cast<int>(text.size()) - 1;
        // The frame stands in column 80; elsewhere keep one blank before the next label.
        const int limit = e.next_label_column == 81 ? 79 : e.next_label_column - 2;
        EXPECT_LE(last_column, limit) << "message " << e.message << ": \"" << text << "\"";
        EXPECT_FALSE(text.empty());
    }
}

int centred_start(const std::string& text) { return (80 - static_cast<int>(text.size())) / 2; }

// Text of a centred message under the cells where its caller draws a label.
std::string under(int message, int column, size_t width) {
    const std::string& text = built_messages().at(static_cast<size_t>(message));
    const int index = column - centred_start(text);
    if (index < 0 || static_cast<size_t>(index) >= text.size()) return std::string(width, ' ');
    std::string cells = text.substr(static_cast<size_t>(index), width);
    cells.resize(width, ' ');  // past the text's end the box interior is blank
    return cells;
}

struct Label {
    int message;
    int column;
    std::string label;  // what the caller draws over the message, or blanks
    std::string expected;
};

TEST(MessageLayout, LabelsDrawnOverCentredMessagesLandOnTheirPlace) {
    const Label labels[] = {
        // Colour dialog: the label is part of the instruction and redrawn in white.
        {34, 26, "<Alt+B>", "<Alt+B>"},
        {19, 28, "<B>", "<B>"},
        {20, 33, "<C>", "<C>"},
        {22, 32, "<ENTER>", "<ENTER>"},
        // Y/N questions leave blanks where the caller draws the answers.
        {24, 53, "<Y>", "   "},
        {24, 62, "<N>", "   "},
        {28, 48, "<Y>", "   "},
        {28, 57, "<N>", "   "},
        {32, 55, "<Y>", "   "},
        {32, 64, "<N>", "   "},
    };
    for (const auto& l : labels)
        EXPECT_EQ(under(l.message, l.column, l.label.size()), l.expected)
            << "message " << l.message << " under " << l.label << " at column " << l.column;
}

TEST(MessageLayout, YesNoQuestionsKeepAGapBeforeTheAnswers) {
    // The question's last visible character stands at least two cells before "<Y>".
    const struct {
        int message;
        int start;
        int yes_column;
    } questions[] = {
        {18, 18, 49},
        {24, centred_start(built_messages()[24]), 53},
        {28, centred_start(built_messages()[28]), 48},
        {32, centred_start(built_messages()[32]), 55},
    };
    for (const auto& q : questions) {
        const std::string& text = built_messages().at(static_cast<size_t>(q.message));
        const size_t last = text.find_last_not_of(' ');
        ASSERT_NE(last, std::string::npos) << "message " << q.message;
        EXPECT_LE(q.start + static_cast<int>(last), q.yes_column - 2) << "message " << q.message;
    }
}

TEST(MessageLayout, BoxesSizedByAQuestionReachItsAnswers) {
    // Single delete: box (38 - h, 10)-(h + 41, 13) with h = L/2, "<N>" at 64-66.
    EXPECT_GE(static_cast<int>(built_messages()[32].size()) / 2 + 41 - 1, 66);
    // New-comment offers: box right edge 42 + h (edit) or 81 - d (copy), "<N>" at 62-64.
    const int l24 = static_cast<int>(built_messages()[24].size());
    EXPECT_GE(42 + l24 / 2 - 1, 64);
    EXPECT_GE(81 - (80 - l24) / 2 - 1, 64);
}

TEST(MessageLayout, PageArrowsSitOnTheirClickRegions) {
    const std::string& arrows = built_messages()[37];
    // Main screen: text from column 62, clicks on columns 63-67 and 71-75.
    EXPECT_EQ(arrows.substr(63 - 62, 5), "PgUp>");
    EXPECT_EQ(arrows.substr(71 - 62, 5), "PgDn>");
}

TEST(MessageLayout, OptionLinesLeaveTheirAnswerColumnInsideTheBox) {
    size_t longest = 0;
    for (int n : {60, 65, 66}) longest = std::max(longest, built_messages().at(static_cast<size_t>(n)).size());
    const int l = static_cast<int>(longest);
    const int box_left = (80 - (l + 6)) / 2;
    const int box_right = box_left + l + 5;
    const int a = (78 - l) / 2;
    const int b = a + l + 1;
    EXPECT_GT(a, box_left);
    EXPECT_LT(b, box_right);
}

}  // namespace
}  // namespace data_test
