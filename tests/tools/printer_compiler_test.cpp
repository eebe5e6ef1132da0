// The build's printer compiler refuses sources the shell could not read or
// would pick the wrong entry from, and writes exactly the documented layouts
// for good ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/data_sources.h"
#include "tests/support/headless_pc.h"
#include "tests/tools/compiler_run.h"

namespace data_test {
namespace {

RunResult run_printer_compiler(const std::vector<std::string>& args) {
    return run_build_tool("pictra_printer_compiler", args);
}

struct Source {
    std::string name;
    std::string text;
};

std::string printer(const std::string& name, const std::string& file, const std::string& rest = "font: Standard =\n") {
    return "printer: " + name + "\nfile: " + file + "\n" + rest;
}

// Numbers start at 100 so that they have three digits for any count up to 900. F1 and F10 would
// break the rule that no font name may begin with another; F100 and F101 do not, so only the count
// can be at fault.
std::string numbered_fonts(int count) {
    std::string text;
    for (int n = 0; n < count; ++n) text += "font: F" + std::to_string(100 + n) + " = ESC M\n";
    return text;
}

// Three digits again, for the same reason as in numbered_fonts: of Printer 1 and Printer 10, one
// begins with the other. The definition files get different names too, as two printers may not
// share one.
std::vector<Source> numbered_printers(int count) {
    std::vector<Source> sources;
    for (int n = 0; n < count; ++n) {
        const std::string number = std::to_string(100 + n);
        sources.push_back({"p" + number + ".txt", printer("Printer " + number, "P" + number + ".DRV")});
    }
    return sources;
}

// The length is that of the text between the quotes. The character has to stand for itself: a
// quote or a backslash would be read as the end of the text or as an escape.
std::string quoted(size_t length, char c) { return "\"" + std::string(length, c) + "\""; }

// The diagnostic starts with a line number, or with a blank when the fault belongs to the source
// as a whole, as when it has no font line.
struct BadPrinters {
    std::string name;
    std::vector<Source> sources;
    size_t faulty = 0;       // the source the diagnostic names
    std::string diagnostic;  // after "<that source>:"
};

void PrintTo(const BadPrinters& c, std::ostream* os) { *os << c.name; }

class PrinterCompilerRefuses : public ::testing::TestWithParam<BadPrinters> {};

TEST_P(PrinterCompilerRefuses, WithALocatedDiagnosticAndNoOutput) {
    const BadPrinters& c = GetParam();
    testing_support::TempDir dir;
    std::vector<std::string> args{(dir.path() / "out").string()};
    for (const Source& source : c.sources) args.push_back(dir.file("src/" + source.name, source.text).string());
    // An old list stays as it was.
    const auto old_list = dir.file("out/PICTRA.GPD", "old");
    const RunResult r = run_printer_compiler(args);
    EXPECT_EQ(r.exit_code, 1) << r.output;
    // The first argument is the output directory, so the source with index faulty is one further
    // on: in HundredAndOnePrinters, faulty is 100 and the path is args[101].
    EXPECT_NE(r.output.find(args.at(c.faulty + 1) + ":" + c.diagnostic), std::string::npos) << r.output;
    // The whole directory is compared, so a definition written before the fault was found, or a
    // temporary file left behind, fails the test too.
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "out"))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{"PICTRA.GPD"});
    EXPECT_EQ(read_bytes(old_list), "old");
}

// Passing rest to printer() replaces its default font, so cases about other lines append this one
// to keep the missing font from being a second fault.
const std::string kFont = "font: Standard =\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, PrinterCompilerRefuses,
    ::testing::Values(
        // What the format cannot hold.
        BadPrinters{"SequenceOver79",
                    {{"a.txt", printer("A", "A.DRV", "control 1: " + quoted(40, 'a') + "\ncontrol 2: ESC\ncontrol 4: " +
                                                         quoted(29, 'b') + "\nfont: Short = 0x41\nfont: F = " +
                                                         quoted(10, 'c') + "\n")}},
                    0,
                    "7: control strings 1, 2 and 4 and the string of font \"F\" are 80 bytes long; at most 79 fit"},
        BadPrinters{"ControlString3Over79", {{"a.txt", printer("A", "A.DRV", "control 3: " + quoted(80, 'x') + "\n" + kFont)}},
                    0, "3: control string 3 is 80 bytes long; at most 79 fit"},
        BadPrinters{"EncodingAndControl3",
                    {{"a.txt", printer("A", "A.DRV", "encoding: UTF-8\ncontrol 3: ESC\n" + kFont)}}, 0,
                    "4: control 3: and encoding: both give control string 3 (first on line 3)"},
        BadPrinters{"Control3AndEncoding",
                    {{"a.txt", printer("A", "A.DRV", "control 3: ESC\nencoding: UTF-8\n" + kFont)}}, 0,
                    "4: encoding: and control 3: both give control string 3 (control 3: on line 3)"},
        BadPrinters{"UnknownEncoding", {{"a.txt", printer("A", "A.DRV", "encoding: latin1\n" + kFont)}}, 0,
                    "3: encoding \"latin1\"; expected UTF-8 or code page 437"},
        BadPrinters{"FiftyOneFonts", {{"a.txt", printer("A", "A.DRV", numbered_fonts(51))}}, 0, "53: more than 50 fonts"},
        BadPrinters{"FontNameOf15", {{"a.txt", printer("A", "A.DRV", "font: Elite 12 cpi NLQ = ESC M\n")}}, 0,
                    "3: font name \"Elite 12 cpi NLQ\" is 16 characters long; at most 14 fit"},
        BadPrinters{"EmptyFontName", {{"a.txt", printer("A", "A.DRV", "font:   = ESC M\n")}}, 0, "3: empty font name"},
        BadPrinters{"FontWithoutEquals", {{"a.txt", printer("A", "A.DRV", "font: Elite ESC M\n")}}, 0,
                    "3: a font line is font: name = control bytes"},
        BadPrinters{"PrinterNameOf80", {{"a.txt", printer(std::string(80, 'P'), "A.DRV")}}, 0,
                    "1: printer name \"" + std::string(80, 'P') + "\" is 80 characters long; at most 79 fit"},
        BadPrinters{"EmptyPrinterName", {{"a.txt", "printer:   # none\nfile: A.DRV\n" + kFont}}, 0, "1: empty printer name"},
        BadPrinters{"ControlByteInPrinterName", {{"a.txt", printer("Bad\x01Name", "A.DRV")}}, 0,
                    "1: byte 0x01 in the printer name; names hold printable ASCII only"},
        BadPrinters{"NulInPrinterName", {{"a.txt", printer(std::string("Bad\0Name", 8), "A.DRV")}}, 0,
                    "1: byte 0x00 in the printer name"},
        BadPrinters{"TabInFontName", {{"a.txt", printer("A", "A.DRV", "font: Elite\t12 = ESC M\n")}}, 0,
                    "3: byte 0x09 in the font name"},
        BadPrinters{"NonAsciiInFontName", {{"a.txt", printer("A", "A.DRV", "font: \xC3\xA9lite = ESC M\n")}}, 0,
                    "3: byte 0xC3 in the font name"},
        BadPrinters{"FileNameOf13", {{"a.txt", printer("A", "LONGNAME1.DRV")}}, 0,
                    "2: definition file name \"LONGNAME1.DRV\" is 13 characters long; at most 12 fit"},
        BadPrinters{"FileBaseOf9", {{"a.txt", printer("A", "ABCDEFGHI.DR")}}, 0,
                    "2: definition file name \"ABCDEFGHI.DR\" is not a DOS 8.3 name"},
        BadPrinters{"FileNameInSmallLetters", {{"a.txt", printer("A", "epson.drv")}}, 0,
                    "2: definition file name \"epson.drv\" is not a DOS 8.3 name"},
        BadPrinters{"FileNameWithAPath", {{"a.txt", printer("A", "../X.DRV")}}, 0,
                    "2: definition file name \"../X.DRV\" is not a DOS 8.3 name"},
        BadPrinters{"FileNameWithTwoDots", {{"a.txt", printer("A", "A.B.DRV")}}, 0,
                    "2: definition file name \"A.B.DRV\" is not a DOS 8.3 name"},
        BadPrinters{"FileNameWithoutExtension", {{"a.txt", printer("A", "EPSON")}}, 0,
                    "2: definition file name \"EPSON\" is not a DOS 8.3 name"},
        BadPrinters{"FileNameOverTheMessages", {{"a.txt", printer("A", "PICTRA.MSG")}}, 0,
                    "2: definition file name \"PICTRA.MSG\" does not end in .DRV"},
        BadPrinters{"FileNameOfADevice", {{"a.txt", printer("A", "PRN.DRV")}}, 0,
                    "2: definition file name \"PRN.DRV\" names the DOS device PRN"},
        BadPrinters{"CarriageReturnByName", {{"a.txt", printer("A", "A.DRV", "control 1: ESC CR\n" + kFont)}}, 0,
                    "3: a carriage return (13) cannot be sent"},
        BadPrinters{"CarriageReturnByNumber", {{"a.txt", printer("A", "A.DRV", "control 2: 13\n" + kFont)}}, 0,
                    "3: a carriage return (13) cannot be sent"},
        BadPrinters{"CarriageReturnInAFont", {{"a.txt", printer("A", "A.DRV", "font: F = ESC 0x0D\n")}}, 0,
                    "3: a carriage return (13) cannot be sent"},
        // What the shell would take for another.
        BadPrinters{"FontNamePrefix", {{"a.txt", printer("A", "A.DRV", "font: Elite 12 = ESC M\nfont: Elite = ESC M\n")}},
                    0, "4: font names \"Elite 12\" (line 3) and \"Elite\": one begins with the other"},
        BadPrinters{"SameFontTwice", {{"a.txt", printer("A", "A.DRV", "font: Pica = ESC P\nfont: Pica = ESC P\n")}}, 0,
                    "4: font names \"Pica\" (line 3) and \"Pica\""},
        BadPrinters{"NoFonts", {{"a.txt", "printer: A\nfile: A.DRV\ncontrol 1: ESC @\n"}}, 0,
                    " no font: line; the shell cannot print without a font"},
        // Across the sources.
        BadPrinters{"PrinterNamePrefix",
                    {{"a.txt", printer("Laser", "LASER.DRV")}, {"b.txt", "# second\n" + printer("Laser 2", "LASER2.DRV")}},
                    1, "2: printer names \"Laser\" ("},
        BadPrinters{"DuplicateFileName", {{"a.txt", printer("Ink", "SAME.DRV")}, {"b.txt", printer("Laser", "SAME.DRV")}},
                    1, "2: definition file SAME.DRV is already made by "},
        BadPrinters{"HundredAndOnePrinters", numbered_printers(101), 100,
                    "1: more than 100 printers; the shell reads no more"},
        // Unreadable lines and bytes.
        BadPrinters{"NoPrinterLine", {{"a.txt", "file: A.DRV\n" + kFont}}, 0, " no printer: line"},
        BadPrinters{"NoFileLine", {{"a.txt", "printer: A\n" + kFont}}, 0, " no file: line"},
        BadPrinters{"PrinterTwice", {{"a.txt", printer("A", "A.DRV", "printer: B\n" + kFont)}}, 0,
                    "3: printer: is given twice (first on line 1)"},
        BadPrinters{"ControlTwice", {{"a.txt", printer("A", "A.DRV", "control 4: ESC\n\ncontrol 4: ESC\n" + kFont)}}, 0,
                    "5: control 4: is given twice (first on line 3)"},
        BadPrinters{"UnknownLine", {{"a.txt", printer("A", "A.DRV", "control 5: ESC @\n" + kFont)}}, 0,
                    "3: unknown line \"control 5: ESC @\"; expected"},
        BadPrinters{"LineWithoutColon", {{"a.txt", printer("A", "A.DRV", "reset ESC @\n" + kFont)}}, 0,
                    "3: unknown line \"reset ESC @\""},
        BadPrinters{"UnknownToken", {{"a.txt", printer("A", "A.DRV", "control 1: ESC RESET\n" + kFont)}}, 0,
                    "3: unknown token \"RESET\""},
        BadPrinters{"NumberOverAByte", {{"a.txt", printer("A", "A.DRV", "control 1: 256\n" + kFont)}}, 0,
                    "3: number 256 does not fit in a byte"},
        BadPrinters{"HexOverAByte", {{"a.txt", printer("A", "A.DRV", "control 1: 0x100\n" + kFont)}}, 0,
                    "3: number 0x100 does not fit in a byte"},
        BadPrinters{"UnclosedQuote", {{"a.txt", printer("A", "A.DRV", "control 1: ESC \"(10U\n" + kFont)}}, 0,
                    "3: missing closing quote"},
        BadPrinters{"UnknownEscape", {{"a.txt", printer("A", "A.DRV", "control 1: \"a\\n\"\n" + kFont)}}, 0,
                    "3: unknown escape \"\\n\" in quoted text"},
        BadPrinters{"TabInQuotedText", {{"a.txt", printer("A", "A.DRV", "control 1: \"a\tb\"\n" + kFont)}}, 0,
                    "3: byte 0x09 in quoted text; write control bytes as tokens"},
        BadPrinters{"ControlByteShownEscaped", {{"a.txt", printer("A", "A.DRV", "control 1: E\x1bX\n" + kFont)}}, 0,
                    "3: unknown token \"E\\x1BX\""}),
    [](const ::testing::TestParamInfo<BadPrinters>& param_info) { return param_info.param.name; });

// A fixed field: the text, then NULs up to size. The text must not be longer than size, or the
// unsigned difference wraps round to a huge count and the string constructor throws.
std::string field(const std::string& text, size_t size) { return text + std::string(size - text.size(), '\0'); }

// A definition is the magic, control strings 1 to 4, a byte with the number of fonts, then for
// each font a name field of 15 bytes and its string. Each string ends in a NUL, and a control
// string that is not given is a lone NUL, so the position alone tells which is which.
TEST(PrinterCompiler, WritesTheListSortedAndEachDefinitionByteForByte) {
    testing_support::TempDir dir;
    const auto out = dir.dir("out");
    // CR LF line ends, comments, every kind of token; the sequence is 79 bytes,
    // the most that fits.
    const auto laser = dir.file("laser.txt",
                                "# A laser\r\n"
                                "printer:  Laser  # trailing blanks and comment go\r\n"
                                "file: LASER.DRV\r\n"
                                "control 1: ESC E   # reset\r\n"
                                "control 3: ESC \"a#\\\"\\\\\" NUL\r\n"
                                "control 4: " + quoted(71, 'z') + "\r\n"
                                "font: Elite 12 = ESC M  0x0f 27 SP DEL\r\n"
                                "font: Pica = ESC x 0\r\n");
    // There is no final line end and nothing after the equals sign; both are accepted, and the
    // font gets an empty string.
    const auto ink = dir.file("ink.txt", "printer: Ink\nfile: INK.DRV\nfont: Standard =");
    const RunResult r = run_printer_compiler({out.string(), laser.string(), ink.string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;

    // A record has 15 bytes for the file name and 80 for the printer name, which leaves at least
    // one NUL after the longest names allowed, 12 and 79 characters. Ink comes first though its
    // source was given last.
    EXPECT_EQ(read_bytes(out / "PICTRA.GPD"), field("INK.DRV", 15) + field("Ink", 80) + field("LASER.DRV", 15) +
                                                  field("Laser", 80));
    const std::string magic("Pictra Printer Driver\x1a");
    EXPECT_EQ(read_bytes(out / "INK.DRV"), magic + std::string(4, '\0') + '\x01' + field("Standard", 15) + '\0');
    // A zero byte would end its string, so 13 is written in its place: ESC x 0 becomes 1B 78 0D. A
    // source may therefore not ask for a 13 itself. The # inside quotes is text and starts no
    // comment. The \x1b is split from a following E or a, which would be read as a further
    // hexadecimal digit. Control 1, control 4 and Elite 12 make 2 + 71 + 6 = 79 bytes.
    EXPECT_EQ(read_bytes(out / "LASER.DRV"),
              magic + "\x1b" "E" + '\0' + '\0' + "\x1b" "a#\"\\\x0d" + '\0' + std::string(71, 'z') + '\0' + '\x02' +
                  field("Elite 12", 15) + "\x1bM\x0f\x1b \x7f" + '\0' + field("Pica", 15) + "\x1bx\x0d" + '\0');

    // The same list whatever order the sources come in.
    const auto again = dir.dir("again");
    // Only the order of the sources differs from the first run, and the fresh directory makes sure
    // that the list compared is a new one.
    ASSERT_EQ(run_printer_compiler({again.string(), ink.string(), laser.string()}).exit_code, 0);
    EXPECT_EQ(read_bytes(again / "PICTRA.GPD"), read_bytes(out / "PICTRA.GPD"));
}

// The encoding line is control string 3: the text UTF-8, or empty.
TEST(PrinterCompiler, WritesTheEncodingAsControlString3) {
    testing_support::TempDir dir;
    const auto out = dir.dir("out");
    const auto text = dir.file("text.txt", "printer: Text\nfile: TEXT.DRV\nencoding: UTF-8\nfont: Standard =\n");
    const auto old = dir.file("old.txt", "printer: Old\nfile: OLD.DRV\nencoding: code page 437\nfont: Standard =\n");
    const RunResult r = run_printer_compiler({out.string(), text.string(), old.string()});
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string magic("Pictra Printer Driver\x1a");
    // Controls 1 and 2 are empty, one NUL each. Of the two NULs after UTF-8, the first ends it and
    // the second is the empty control string 4.
    EXPECT_EQ(read_bytes(out / "TEXT.DRV"),
              magic + std::string(2, '\0') + "UTF-8" + std::string(2, '\0') + '\x01' + field("Standard", 15) + '\0');
    // Code page 437 leaves control string 3 empty, so the bytes are those of a source with no
    // encoding line, such as INK.DRV above.
    EXPECT_EQ(read_bytes(out / "OLD.DRV"), magic + std::string(4, '\0') + '\x01' + field("Standard", 15) + '\0');
}

// These are the largest counts accepted, next to the refused 101 printers and 51 fonts, so a limit
// that is off by one either way is seen.
TEST(PrinterCompiler, TakesAHundredPrintersAndFiftyFonts) {
    testing_support::TempDir dir;
    const auto out = dir.dir("out");
    std::vector<std::string> args{out.string()};
    std::vector<Source> sources = numbered_printers(100);
    // The name and file stay those that numbered_printers gave this source, so the printer list is
    // unchanged and only this definition grows.
    sources[0].text = printer("Printer 100", "P100.DRV", numbered_fonts(50));
    for (const Source& source : sources) args.push_back(dir.file(source.name, source.text).string());
    const RunResult r = run_printer_compiler(args);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(read_bytes(out / "PICTRA.GPD").size(), 100u * 95u);
    const std::string definition = read_bytes(out / "P100.DRV");
    // The number of fonts follows the 22 bytes of the magic and the four NULs of the empty control
    // strings, at offset 26.
    EXPECT_EQ(static_cast<unsigned char>(definition.at(22 + 4)), 50u);
}

// The compiler needs an output directory and at least one source; with fewer arguments it ends
// with 2. A source that cannot be opened gives 1, the same code as a refused one, and no list is
// written even though the output directory exists.
TEST(PrinterCompiler, RejectsBadUsageAndMissingFiles) {
    EXPECT_EQ(run_printer_compiler({}).exit_code, 2);
    EXPECT_EQ(run_printer_compiler({"out-only"}).exit_code, 2);
    testing_support::TempDir dir;
    const std::string missing = (dir.path() / "missing.txt").string();
    const RunResult r = run_printer_compiler({dir.path().string(), missing});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.output.find(missing + ": cannot open"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "PICTRA.GPD"));
}

}  // namespace
}  // namespace data_test
