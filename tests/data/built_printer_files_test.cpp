// The printer list and definitions in the program directory are whole, name
// each other rightly and stay within what the shell's print can send.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "shell/print/printer_files.h"
#include "tests/support/data_sources.h"
#include "tests/data/printer_definition_reader.h"

namespace data_test {
namespace {

// Parses the printer list and the definitions it names back from the program directory and holds
// them against the limits in printer_files. The list supplies the definition names, and the
// general tests follow these to the fonts and control strings of each printer. Further tests pin
// exact bytes for chosen printers. Each test reads the files afresh, so none depends on another
// having run.
bool printable(const std::string& name) {
    for (const char c : name)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Equal names count too, so this also rejects duplicates. Pica 10 and Pica 10 draft would clash in
// either order.
bool one_begins_with_another(const std::string& a, const std::string& b) {
    return a.starts_with(b) || b.starts_with(a);
}

std::vector<ListRecord> built_list() { return read_printer_list(read_bytes(program_file("PICTRA.GPD"))); }

TEST(PrinterList, IsWholeRecordsNamingExistingDefinitions) {
    const std::vector<ListRecord> records = built_list();
    ASSERT_GE(records.size(), 5u) << "plain text, ESC/P, ESC/P 2, PCL 5 and the Proprinter";
    EXPECT_LE(records.size(), printer_files::most_printers);
    std::set<std::string> definitions;
    for (size_t n = 0; n < records.size(); ++n) {
        const ListRecord& record = records[n];
        SCOPED_TRACE(record.printer_name);
        EXPECT_FALSE(record.printer_name.empty());
        EXPECT_TRUE(printable(record.printer_name));
        EXPECT_TRUE(std::filesystem::is_regular_file(program_file(record.definition_name)));
        EXPECT_TRUE(record.definition_name.ends_with(".DRV"));
        EXPECT_LE(record.definition_name.size(), printer_files::longest_definition_name);
        // insert reports false in second when the name is already in the set, so no two printers
        // may share a definition file.
        EXPECT_TRUE(definitions.insert(record.definition_name).second) << "named twice";
        // Comparing with the earlier records is enough, since the check gives the same answer
        // either way round.
        for (size_t other = 0; other < n; ++other)
            EXPECT_FALSE(one_begins_with_another(record.printer_name, records[other].printer_name))
                << records[other].printer_name;
        if (n > 0) {
            // The comparison is strict and goes by byte value, so capitals sort before small
            // letters.
            EXPECT_LT(records[n - 1].printer_name, record.printer_name) << "sorted by name";
        }
    }
}

TEST(PrinterDefinitions, ParseBackWithinTheLimitsOfAPrint) {
    for (const ListRecord& record : built_list()) {
        SCOPED_TRACE(record.definition_name);
        const Definition definition = read_definition(read_bytes(program_file(record.definition_name)));
        ASSERT_GE(definition.fonts.size(), 1u) << "a print ends at an empty font list";
        EXPECT_LE(definition.fonts.size(), printer_files::most_fonts);
        // Control strings 1, 2 and 4 are summed here and share one limit with the font's own
        // sequence. String 3 is left out because it names an encoding, and it is measured by
        // itself.
        const size_t sent = definition.control[0].size() + definition.control[1].size() + definition.control[3].size();
        EXPECT_LE(definition.control[2].size(), printer_files::longest_control_sequence);
        for (size_t n = 0; n < definition.fonts.size(); ++n) {
            const DefinitionFont& font = definition.fonts[n];
            SCOPED_TRACE(font.name);
            EXPECT_FALSE(font.name.empty());
            EXPECT_TRUE(printable(font.name));
            EXPECT_LE(font.name.size(), printer_files::longest_font_name);
            // For HPPCL5.DRV the three strings come to 12 bytes and Courier 10 adds 20, so 32 is
            // the length compared with the limit.
            EXPECT_LE(sent + font.control.size(), printer_files::longest_control_sequence);
            for (size_t other = 0; other < n; ++other)
                EXPECT_FALSE(one_begins_with_another(font.name, definition.fonts[other].name))
                    << definition.fonts[other].name;
        }
    }
}

// A few of the supplied sequences, byte for byte: the resets and a font of each
// kind, the 0 of ESC x 0 stored as 13.
struct SuppliedFont {
    std::string definition;
    // Control strings are numbered from 1 but indexed from 0, so this is compared with control[0].
    std::string reset;  // control string 1
    std::string font;
    std::string bytes;
};

void PrintTo(const SuppliedFont& c, std::ostream* os) { *os << c.definition << " " << c.font; }

class SuppliedDefinition : public ::testing::TestWithParam<SuppliedFont> {};

TEST_P(SuppliedDefinition, HoldsTheRealControlBytes) {
    const SuppliedFont& c = GetParam();
    const Definition definition = read_definition(read_bytes(program_file(c.definition)));
    EXPECT_EQ(definition.control[0], c.reset);
    // Points into definition.fonts, so definition must outlive it and its font list must not
    // change meanwhile.
    const DefinitionFont* found = nullptr;
    for (const DefinitionFont& font : definition.fonts)
        if (font.name == c.font) found = &font;
    // Stops the test here, before a missing font leads to a null dereference below.
    ASSERT_NE(found, nullptr) << "no font " << c.font;
    EXPECT_EQ(found->control, c.bytes);
}

// The literals for ESC E and ESC 6 are split in two because E and 6 are hexadecimal digits:
// written together, the escape would swallow them. P, x, k and the bracket are not, so they can
// follow directly.
INSTANTIATE_TEST_SUITE_P(
    Printers, SuppliedDefinition,
    ::testing::Values(SuppliedFont{"PLAIN.DRV", "", "Standard", ""},
                      SuppliedFont{"EPSONFX.DRV", "\x1b@", "Pica 10 draft", "\x1b\x78\x0d\x1bP"},
                      SuppliedFont{"EPSONFX.DRV", "\x1b@", "Condensed 17", "\x1b\x78\x0d\x1bP\x0f"},
                      SuppliedFont{"EPSONP2.DRV", "\x1b@", "Roman 10", "\x1bx\x01\x1bk\x0d\x1bP"},
                      SuppliedFont{"EPSONP2.DRV", "\x1b@", "Courier 15", "\x1bx\x01\x1bk\x02\x1bg"},
                      SuppliedFont{"HPPCL5.DRV", "\x1b" "E", "Courier 10", "\x1b(s0p10h12v0s0b4099T"},
                      SuppliedFont{"HPPCL5.DRV", "\x1b" "E", "Line Printer", "\x1b(s0p16.67h8.5v0s0b0T"},
                      SuppliedFont{"PROPRINT.DRV", "\x1b" "6", "Elite 12 cpi", "\x12\x1b:"}));

TEST(PrinterDefinitions, PlainTextHasNoControlBytesAndOneFont) {
    const Definition plain = read_definition(read_bytes(program_file("PLAIN.DRV")));
    for (const std::string& control : plain.control) EXPECT_EQ(control, "");
    ASSERT_EQ(plain.fonts.size(), 1u) << "one font: the shell uses it without asking";
}

// Control string 3 names the encoding a printer gets the comment in: the
// plain text queue of today UTF-8, every other supplied printer code page 437.
TEST(PrinterDefinitions, ControlString3NamesTheCommentEncoding) {
    // Records that the UTF-8 printer was met. Without it the loop would still pass if that printer
    // dropped out of the list.
    bool utf8_queue = false;
    for (const ListRecord& record : built_list()) {
        const Definition definition = read_definition(read_bytes(program_file(record.definition_name)));
        const bool utf8 = record.printer_name == "Plain text, UTF-8";
        utf8_queue = utf8_queue || utf8;
        EXPECT_EQ(definition.control[2], utf8 ? "UTF-8" : "") << record.printer_name;
    }
    EXPECT_TRUE(utf8_queue);
}

TEST(PrinterDefinitions, PclSetsPc8AndLineTermination) {
    const Definition pcl = read_definition(read_bytes(program_file("HPPCL5.DRV")));
    // Strings 2 and 4 are compared joined together, so the test fixes their bytes and order but
    // not where one ends and the other begins.
    EXPECT_EQ(pcl.control[1] + pcl.control[3], "\x1b(10U\x1b&k2G");
}

}  // namespace
}  // namespace data_test
