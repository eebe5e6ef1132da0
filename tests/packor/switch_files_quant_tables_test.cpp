// -qtables: quantization tables from a text file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/packor/switch_files.h"
#include "tests/packor/switch_files_support.h"
#include "tests/support/headless_pc.h"

namespace {

using switch_files_test::ReaderObject;
using switch_files_test::run_reader;

// count numbers, first + 0, first + 1, ..., separated by `separator`.
std::string numbers(int count, int first = 1, const std::string& separator = " ") {
    std::string text;
    // Every eighth number is followed by a line break in place of the separator. numbers(64)
    // therefore ends with a line break, but numbers(63) ends with the separator, so a case can
    // append its own 64th entry directly.
    for (int i = 0; i < count; ++i) text += std::to_string(first + i) + (i % 8 == 7 ? "\n" : separator);
    return text;
}

std::vector<uint16_t> table_of(const jpeg_compress_struct& cinfo, int slot) {
    const JQUANT_TBL* t = cinfo.quant_tbl_ptrs[slot];
    // A slot with no table yields an empty vector, which compares unequal to any ramp and so fails
    // the test without following a null pointer.
    return t ? std::vector<uint16_t>(std::begin(t->quantval), std::end(t->quantval)) : std::vector<uint16_t>{};
}

// The expected table is in plain index order: the file's entry i must end up at quantval[i], with
// no zigzag reordering. ramp(65) holds 65 to 128, the second table of numbers(128).
std::vector<uint16_t> ramp(int first) {
    std::vector<uint16_t> v;
    for (int i = 0; i < 64; ++i) v.push_back(static_cast<uint16_t>(first + i));
    return v;
}

struct TableCase {
    std::string name;
    std::string text;
    bool ok;
    std::string complaint;  // with FILE for the file name
    // This also counts for refused files: tables completed before the error stay in the object.
    int tables_defined;     // tables 0..n-1 hold ramps from 1, 65, 129...
};

std::ostream& operator<<(std::ostream& os, const TableCase& c) { return os << c.name; }

class QuantTableFile : public testing::TestWithParam<TableCase> {
protected:
    testing_support::TempDir dir;
    ReaderObject object;
};

TEST_P(QuantTableFile, Reads) {
    const TableCase& c = GetParam();
    const std::string file = dir.file("tables.txt", c.text).string();
    // Read before the file is applied, since the comparison below needs the value that slot 1 had
    // at the start.
    const std::vector<uint16_t> default_slot1 = table_of(object.cinfo, 1);
    // Scale 100 without the baseline limit stores the numbers unchanged. The limit would spoil the
    // fourth ramp, which runs from 193 to 256, one above the baseline maximum of 255.
    const auto result = run_reader([&] { return packor::read_quant_table_file(&object.cinfo, file, 100, false); });
    EXPECT_EQ(result.ok, c.ok);
    std::string complaint = c.complaint;
    // The temporary path is known only at run time, so the marker in the expected text is replaced
    // here; complaints without it are left alone.
    if (const size_t at = complaint.find("FILE"); at != std::string::npos) complaint.replace(at, 4, file);
    EXPECT_EQ(result.complaint, complaint);
    for (int t = 0; t < c.tables_defined; ++t) EXPECT_EQ(table_of(object.cinfo, t), ramp(1 + 64 * t)) << "table " << t;
    if (c.tables_defined == 1) {
        EXPECT_EQ(table_of(object.cinfo, 1), default_slot1) << "an undefined table keeps its value";
    }
}

// The message depends on where reading stops. Inside a table it is "Invalid table data": 100
// numbers are one table and 36 left over. Where a new table would start it is "Non-numeric data".
// One separator directly after a number is swallowed, but after white space it counts as bad data,
// so "1, 2" passes and "1 , 2" does not.
const TableCase table_cases[] = {
    {"one_table", numbers(64), true, "", 1},
    {"two_tables", numbers(128), true, "", 2},
    {"four_tables", numbers(256), true, "", 4},
    {"fifth_table_starts", numbers(320), false, "Too many tables in file FILE\n", 4},
    {"second_table_ends_early", numbers(100), false, "Invalid table data in file FILE\n", 1},
    {"word_after_the_last_table", numbers(64) + "\nend\n", false, "Non-numeric data in file FILE\n", 1},
    {"comment_lines", "# luminance\n" + numbers(32) + "# half way\n" + numbers(32, 33) + "# done", true, "", 1},
    {"comment_after_numbers", numbers(63) + "64 # the last entry\n", true, "", 1},
    {"comment_right_after_a_number", numbers(63) + "64#x\n", true, "", 1},
    {"one_separator_after_a_number", numbers(64, 1, ", "), true, "", 1},
    {"separator_after_white_space", numbers(64, 1, " , "), false, "Invalid table data in file FILE\n", 0},
    {"separator_directly_after_each", numbers(64, 1, ","), true, "", 1},
    {"empty_file", "", true, "", 0},
    {"only_a_comment", "# nothing here", true, "", 0},
    {"separator_between_tables", numbers(64) + " , " + numbers(64, 65), false, "Non-numeric data in file FILE\n", 1},
    {"signs_are_no_numbers", "-1" + numbers(63), false, "Non-numeric data in file FILE\n", 0},
};

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, QuantTableFile, testing::ValuesIn(table_cases),
                         [](const testing::TestParamInfo<TableCase>& p) { return p.param.name; });

TEST(QuantTableFileOpen, CannotBeOpened) {
    ReaderObject object;
    const auto result =
        run_reader([&] { return packor::read_quant_table_file(&object.cinfo, "/nonexistent/t.txt", 100, false); });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.complaint, "Can't open table file /nonexistent/t.txt\n");
}

struct ScaleCase {
    int scale;
    bool baseline;
    // Kept as text because the cases include numbers too large for the 16-bit entry that is
    // finally stored.
    std::string entry;
    uint16_t stored;
};

class QuantTableScale : public testing::TestWithParam<ScaleCase> {};

// The library scales each entry and keeps it in range; an entry is cut to 16 bits first.
TEST_P(QuantTableScale, Entries) {
    const ScaleCase& c = GetParam();
    testing_support::TempDir dir;
    ReaderObject object;
    std::string text;
    // A table is complete only with 64 entries. They are all the same, so the single index checked
    // below speaks for the whole table.
    for (int i = 0; i < 64; ++i) text += c.entry + " ";
    const std::string file = dir.file("t.txt", text).string();
    EXPECT_TRUE(packor::read_quant_table_file(&object.cinfo, file, c.scale, c.baseline));
    EXPECT_EQ(object.cinfo.quant_tbl_ptrs[0]->quantval[17], c.stored);
}

// The library computes (entry * scale + 50) / 100 and raises results below 1 to 1: 16 at 200 gives
// 3250 / 100 = 32, and 0 becomes 1. Had 65543 not been cut to 16 bits first, it would end at the
// library's upper limit of 32767 instead of 7.
INSTANTIATE_TEST_SUITE_P(Cases, QuantTableScale,
                         testing::Values(ScaleCase{100, false, "16", 16},      // quality 50: unscaled
                                         ScaleCase{200, false, "16", 32},      // quality 25: doubled
                                         ScaleCase{100, false, "1000", 1000},  // beyond baseline
                                         ScaleCase{100, true, "1000", 255},    // clamped for baseline
                                         ScaleCase{100, false, "65543", 7},    // 65536 + 7
                                         ScaleCase{100, false, "0", 1},
                                         ScaleCase{100, false, "4294967303", 7}));  // past 32 bits: wraps

}  // namespace
