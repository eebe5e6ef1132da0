/*
 * Parses one printer source line by line into a PrinterSource. parse drops blank and comment
 * lines, parse_line picks a handler by the key before the first colon, and the handler checks its
 * value and stores it in source_ together with its line number. For entries that may come only
 * once, that number doubles as the mark that they were given, 0 meaning not yet. After the last
 * line, finish checks for missing entries and for lengths that depend on several of them. The
 * first fault ends the parse with a CompileError.
 */
#include "tools/printers/printer_source.h"

#include <optional>

#include "tools/msgc/compile_error.h"
#include "tools/printers/control_bytes.h"
#include "tools/printers/source_text.h"

namespace {

constexpr std::string_view kExtension = ".DRV";
constexpr size_t kLongestBase = 8;  // of a DOS 8.3 name

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // Both positions are inclusive, hence the + 1: in " ab " they are 1 and 2, which gives a
    // length of 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Names run to a comment.
std::string_view name_text(std::string_view value) { return trimmed(value.substr(0, value.find('#'))); }

// Small letters are refused, not converted, and the dot is left to the caller.
bool is_dos_name_character(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// DOS takes these names for devices whatever the extension, so CON.DRV would mean the console and
// not a file. The exact comparison is enough because the caller has already refused small letters.
bool is_device_name(std::string_view base) {
    for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CLOCK$", "COM1", "COM2", "COM3", "COM4", "LPT1",
                                          "LPT2", "LPT3"})
        if (base == device) return true;
    return false;
}

class SourceParser {
public:
    // The text is only viewed and must outlive the parser. The path is set first because the
    // diagnostics take it from source_.
    SourceParser(std::string_view text, const std::string& path) : text_(text) { source_.path = path; }

    PrinterSource parse() {
        size_t start = 0;
        while (start < text_.size()) {
            size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(start, end - start);
            // For a last line without a newline this is one past the size, which ends the loop.
            start = end + 1;
            // Counted before blank and comment lines are skipped, so that diagnostics give the
            // line number an editor shows.
            ++line_;
            // Sources with CR LF line ends are accepted: trimmed takes off only spaces and tabs,
            // and a 13 left at the end would be refused as part of a name.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const std::string_view content = trimmed(line);
            if (content.empty() || content.front() == '#') continue;
            parse_line(content);
        }
        finish();
        // The result is moved out, so a parser serves for one call.
        return std::move(source_);
    }

private:
    [[noreturn]] void fail(const std::string& message) const { throw CompileError(source_.path, line_, message); }
    [[noreturn]] void fail_at(int line, const std::string& message) const {
        throw CompileError(source_.path, line, message);
    }

    void parse_line(std::string_view content) {
        const size_t colon = content.find(':');
        if (colon == std::string_view::npos) fail_unknown(content);
        const std::string_view key = trimmed(content.substr(0, colon));
        // The value may hold further colons. It is passed on with its comment, because only the
        // handler knows where that starts: a name ends at the first #, but a control string may
        // have one inside quotes.
        const std::string_view value = content.substr(colon + 1);
        if (key == "printer") return printer(value);
        if (key == "file") return definition(value);
        if (key == "font") return font(value);
        if (key == "encoding") return encoding(value);
        // In "control 3" the digit is key[8] and the index becomes 2. The length test guards that
        // read, and the test against '1' keeps the difference from going negative and turning into
        // a huge size_t. Exactly one space is accepted before the digit.
        if (key.size() == 9 && key.substr(0, 8) == "control " && key[8] >= '1' &&
            static_cast<size_t>(key[8] - '0') <= printer_files::control_strings)
            return control(static_cast<size_t>(key[8] - '1'), value);
        fail_unknown(content);
    }

    [[noreturn]] void fail_unknown(std::string_view content) const {
        fail("unknown line " + shown_text(content.substr(0, 40)) +
             "; expected printer:, file:, encoding:, control 1: to control 4: or font:");
    }

    void once(int& first_line, const std::string& key) const {
        // Line numbers start at 1 by the time a handler runs, so 0 can stand for not given.
        if (first_line != 0) fail(key + ": is given twice (first on line " + std::to_string(first_line) + ")");
    }

    std::string checked_name(std::string_view value, const std::string& what, size_t longest) const {
        // The cut at # means that no name can contain one, and that a value holding just a comment
        // counts as empty. The bytes are checked before the length, so the size reported is also
        // the number of characters.
        const std::string_view name = name_text(value);
        if (name.empty()) fail("empty " + what);
        for (const char c : name)
            if (!is_printable_ascii(c)) fail(byte_name(c) + " in the " + what + "; names hold printable ASCII only");
        if (name.size() > longest)
            fail(what + " " + shown_text(name) + " is " + std::to_string(name.size()) + " characters long; at most " +
                 std::to_string(longest) + " fit");
        return std::string(name);
    }

    void printer(std::string_view value) {
        once(source_.printer_line, "printer");
        source_.printer_name = checked_name(value, "printer name", printer_files::longest_printer_name);
        source_.printer_line = line_;
    }

    void definition(std::string_view value) {
        once(source_.definition_line, "file");
        const std::string name = checked_name(value, "definition file name", printer_files::longest_definition_name);
        const size_t dot = name.find('.');
        const std::string_view base = std::string_view(name).substr(0, dot);
        // Without a dot, base is the whole name and this starts out false. The dot itself is
        // skipped in the loop, so a second one is looked for separately below.
        bool dos_name = dot != std::string::npos && !base.empty() && base.size() <= kLongestBase;
        for (const char c : name)
            if (c != '.' && !is_dos_name_character(c)) dos_name = false;
        if (!dos_name || name.find('.', dot + 1) != std::string::npos)
            fail("definition file name " + shown_text(name) +
                 " is not a DOS 8.3 name of capitals, digits and !$%&'()-@^_`{}~");
        // A name without a dot has already failed above; here substr(npos) would throw
        // std::out_of_range instead of a diagnostic.
        if (std::string_view(name).substr(dot) != kExtension)
            fail("definition file name " + shown_text(name) + " does not end in " + std::string(kExtension));
        if (is_device_name(base))
            fail("definition file name " + shown_text(name) + " names the DOS device " + std::string(base));
        source_.definition_name = name;
        source_.definition_line = line_;
    }

    // The shell reads the comment encoding from control string 3, which is
    // never sent: UTF-8 names itself, code page 437 leaves the string empty.
    void encoding(std::string_view value) {
        // encoding: and control 3: share this mark, so whichever comes second is refused.
        if (control_lines_[2] != 0)
            fail("encoding: and control 3: both give control string 3 (control 3: on line " +
                 std::to_string(control_lines_[2]) + ")");
        const std::string_view name = name_text(value);
        if (name == "UTF-8")
            source_.control[2] = "UTF-8";
        else if (name == "code page 437")
            source_.control[2].clear();
        else
            fail("encoding " + shown_text(name) + "; expected UTF-8 or code page 437");
        // Marked even when the string stays empty, since an empty string alone would look the same
        // as one never given.
        control_lines_[2] = line_;
    }

    void control(size_t index, std::string_view value) {
        // Tested ahead of once, so that string 3 gets the message naming both keys; once then
        // deals with the other strings.
        if (index == 2 && control_lines_[2] != 0)
            fail("control 3: and encoding: both give control string 3 (first on line " +
                 std::to_string(control_lines_[2]) + ")");
        once(control_lines_[index], "control " + std::to_string(index + 1));
        source_.control[index] = parse_control_bytes(value, source_.path, line_);
        control_lines_[index] = line_;
    }

    void font(std::string_view value) {
        // The first = divides the line, so a font name cannot contain one but the control bytes
        // can.
        const size_t equals = value.find('=');
        // A # before the = would comment out the rest of the line. Without this test, "A # old =
        // ESC" would pass as font A with the bytes after the =.
        if (equals == std::string_view::npos || value.substr(0, equals).find('#') != std::string_view::npos)
            fail("a font line is font: name = control bytes");
        if (source_.fonts.size() == printer_files::most_fonts)
            fail("more than " + std::to_string(printer_files::most_fonts) + " fonts");
        SourceFont entry;
        entry.name = checked_name(value.substr(0, equals), "font name", printer_files::longest_font_name);
        entry.bytes = parse_control_bytes(value.substr(equals + 1), source_.path, line_);
        entry.line = line_;
        for (const SourceFont& other : source_.fonts) {
            // A font name given twice also counts as a clash, since equal names begin with each
            // other.
            const bool clash = entry.name.starts_with(other.name) || other.name.starts_with(entry.name);
            if (clash)
                fail("font names " + shown_text(other.name) + " (line " + std::to_string(other.line) + ") and " +
                     shown_text(entry.name) +
                     ": one begins with the other, and the shell would take the first for both");
        }
        source_.fonts.push_back(std::move(entry));
    }

    void finish() const {
        if (source_.printer_line == 0) fail_at(0, "no printer: line names the printer");
        if (source_.definition_line == 0) fail_at(0, "no file: line names the definition file");
        if (source_.fonts.empty())
            fail_at(0, "no font: line; the shell cannot print without a font (give a printer without control "
                       "bytes one font with none: font: Standard =)");
        // String 3 is measured alone and left out of the sum below, because it does not go to the
        // printer with the others.
        const std::string& stand_by = source_.control[2];
        if (stand_by.size() > printer_files::longest_control_sequence)
            fail_at(control_lines_[2], "control string 3 is " + std::to_string(stand_by.size()) +
                                           " bytes long; at most " +
                                           std::to_string(printer_files::longest_control_sequence) + " fit");
        // These three strings are the same for every font, so they are added once and each font's
        // own bytes on top. With 10, 5 and 0 bytes here and a font of 8, the sequence is 23 bytes
        // long. The fault is reported at the font's line even when the shared strings take most of
        // the room.
        const size_t sent = source_.control[0].size() + source_.control[1].size() + source_.control[3].size();
        for (const SourceFont& entry : source_.fonts) {
            const size_t sequence = sent + entry.bytes.size();
            if (sequence > printer_files::longest_control_sequence)
                fail_at(entry.line, "control strings 1, 2 and 4 and the string of font " + shown_text(entry.name) +
                                        " are " + std::to_string(sequence) + " bytes long; at most " +
                                        std::to_string(printer_files::longest_control_sequence) + " fit");
        }
    }

    std::string_view text_;
    PrinterSource source_;
    // The line that gave each control string, with control 1 at index 0; 0 until the string is
    // given.
    std::array<int, printer_files::control_strings> control_lines_{};
    int line_ = 0;
};

}  // namespace

PrinterSource parse_printer_source(std::string_view text, const std::string& path) {
    return SourceParser(text, path).parse();
}
