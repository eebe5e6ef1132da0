/*
 * Compiles help sources into the bytes and index of the help files. compile_help_topic translates
 * the source line by line, which checks characters and braces, then joins the lines and checks
 * total size, line count and widths in that order, so the first fault found is the one thrown.
 * Sizes are taken from the compiled lines: a highlight switch counts as a byte and a doubled brace
 * as one. build_help_files only joins topics that are already compiled and checks nothing itself.
 */
#include "tools/msgc/help_compiler.h"

#include <algorithm>
#include <cstdint>

#include "tools/msgc/compile_error.h"

namespace {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// The help box puts its text between a frame and a blank column on the left and
// one cell on the right; these are its bounds for a width W (longest CR-ended
// line plus one) and a line count L.
bool width_fits(int width) {
    // Width 74 gives left 3 and just fits. Width 75 gives left 2, which leaves no column for the
    // frame.
    const int left = (kScreenColumns - width) / 2;
    return left - 2 >= 1 && left + width <= kScreenColumns;
}

bool height_fits(int lines) {
    // 21 lines start at row 2 and fit; 22 lines start at row 1, with no row left for the frame
    // above.
    const int top_text = (kScreenRows - lines) / 2;
    return top_text - 1 >= 1 && top_text + lines <= kScreenRows;
}

// Searches upwards with the same test that refuses a topic, so the limit quoted in the error
// cannot drift from the one applied. It gives 74, hence lines of at most 73 bytes.
int widest_fitting_width() {
    int width = 1;
    while (width_fits(width + 1)) ++width;
    return width;
}

int most_fitting_lines() {
    int lines = 1;
    while (height_fits(lines + 1)) ++lines;
    return lines;
}

std::string compile_line(std::string_view line, const std::string& file, int line_number) {
    std::string out;
    bool highlighted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Unsigned, so a byte above 0x7F is reported as 128 to 255 and not as a negative number.
        const auto c = static_cast<unsigned char>(line[i]);
        // Doubled braces must be tested before single ones, or "{{" would open a passage and then
        // fail as nested. Pairs are taken from the left: in "{a}}}" the first two closing braces
        // give a literal one and the third ends the passage.
        if ((c == '{' || c == '}') && i + 1 < line.size() && line[i + 1] == line[i]) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == '{') {
            if (highlighted) throw CompileError(file, line_number, "'{' inside a highlighted passage (write {{ for a brace)");
            highlighted = true;
            out += kHighlightOn;
            continue;
        }
        if (c == '}') {
            if (!highlighted) throw CompileError(file, line_number, "'}' without a '{' before it (write }} for a brace)");
            highlighted = false;
            out += kHighlightOff;
            continue;
        }
        // CR and tab would also fail the range test below; testing them first gives a clearer
        // message.
        if (c == '\r') throw CompileError(file, line_number, "carriage return in the source; lines end with LF only");
        if (c == '\t') throw CompileError(file, line_number, "tab character; use spaces");
        if (c < 0x20 || c > 0x7E)
            throw CompileError(file, line_number, "byte " + std::to_string(c) + " is not printable ASCII");
        out += static_cast<char>(c);
    }
    if (highlighted) throw CompileError(file, line_number, "highlighted passage not closed with '}' on its line");
    return out;
}

// Lowest byte first whatever the host's byte order: 300 is written as 2C 01 00 00.
void put_u32_le(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::string compile_help_topic(std::string_view source, const std::string& file_name) {
    // Just one LF goes. A second one at the end leaves an empty last line, which counts towards
    // the height.
    if (!source.empty() && source.back() == '\n') source.remove_suffix(1);
    if (source.empty()) throw CompileError(file_name, 1, "empty help topic");

    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = source.find('\n', start);
        const std::string_view line = source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The line is not stored yet, so the count so far plus one is its number, starting from 1.
        lines.push_back(compile_line(line, file_name, static_cast<int>(lines.size()) + 1));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    const int line_count = static_cast<int>(lines.size());
    std::string topic;
    for (int i = 0; i < line_count; ++i) {
        if (i > 0) topic += "\r\n";
        topic += lines[i];
    }
    // Added before the size check, because the limit includes the terminator.
    topic += '\0';
    if (topic.size() > kMaxTopicBytes)
        throw CompileError(file_name, line_count,
                           "topic is " + std::to_string(topic.size()) + " bytes with its terminator; at most " +
                               std::to_string(kMaxTopicBytes) + " fit");

    if (!height_fits(line_count))
        throw CompileError(file_name, line_count,
                           "topic has " + std::to_string(line_count) + " lines; the help box fits at most " +
                               std::to_string(most_fitting_lines()));

    size_t longest = 0;
    int longest_line = 1;
    // Leaves out the last line, as the box measures only lines ended by CR. A topic of one line
    // therefore has a longest of 0, and its text is refused by the last check below; an accepted
    // topic has at least two lines.
    for (int i = 0; i + 1 < line_count; ++i) {
        if (lines[i].size() > longest) {
            longest = lines[i].size();
            longest_line = i + 1;
        }
    }
    if (!width_fits(static_cast<int>(longest) + 1))
        throw CompileError(file_name, longest_line,
                           "line is " + std::to_string(longest) + " bytes long; the help box fits lines of at most " +
                               std::to_string(widest_fitting_width() - 1) + " bytes (colour switches count)");
    if (lines.back().size() > longest)
        throw CompileError(file_name, line_count,
                           "the last line is " + std::to_string(lines.back().size()) +
                               " bytes long, longer than the longest line before it (" + std::to_string(longest) +
                               "); the help box is sized by the lines before the last");
    return topic;
}

HelpFiles build_help_files(const std::vector<std::string>& topics) {
    HelpFiles files;
    for (const auto& topic : topics) {
        // The offset must be taken before the text is appended. Topics of 10 and 20 bytes get
        // offsets 0 and 10.
        put_u32_le(files.index, static_cast<uint32_t>(files.text.size()));
        files.text += topic;
    }
    return files;
}
