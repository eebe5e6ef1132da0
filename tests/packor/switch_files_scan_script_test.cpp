// -scans: a scan script from a text file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/packor/switch_files.h"
#include "tests/packor/switch_files_support.h"
#include "tests/support/headless_pc.h"

namespace {

using switch_files_test::ReaderObject;
using switch_files_test::run_reader;

// comps_in_scan, the component numbers, Ss, Se, Ah, Al.
using Entry = std::vector<int>;

std::vector<Entry> script_of(const jpeg_compress_struct& cinfo) {
    std::vector<Entry> entries;
    for (int i = 0; i < cinfo.num_scans; ++i) {
        const jpeg_scan_info& s = cinfo.scan_info[i];
        // Braces with one int make a one-element vector holding the count; parentheses would make
        // that many zeros. An entry for component 0 with 1 63 0 0 thus reads {1, 0, 1, 63, 0, 0}.
        Entry e{s.comps_in_scan};
        // Only the first comps_in_scan indexes belong to the scan, so the rest of the array is not
        // read.
        for (int c = 0; c < s.comps_in_scan; ++c) e.push_back(s.component_index[c]);
        e.insert(e.end(), {s.Ss, s.Se, s.Ah, s.Al});
        entries.push_back(e);
    }
    return entries;
}

struct ScriptCase {
    std::string name;
    std::string text;
    bool ok;
    std::string complaint;  // FILE stands for the file name
    // Used only when `ok` is set; for a refused file the object's script is not examined.
    std::vector<Entry> entries;
};

std::ostream& operator<<(std::ostream& os, const ScriptCase& c) { return os << c.name; }

class ScanScriptFile : public testing::TestWithParam<ScriptCase> {
protected:
    testing_support::TempDir dir;
    ReaderObject object;
};

TEST_P(ScanScriptFile, Reads) {
    const ScriptCase& c = GetParam();
    const std::string file = dir.file("scans.txt", c.text).string();
    const auto result = run_reader([&] { return packor::read_scan_script_file(&object.cinfo, file); });
    EXPECT_EQ(result.ok, c.ok);
    std::string complaint = c.complaint;
    if (const size_t at = complaint.find("FILE"); at != std::string::npos) complaint.replace(at, 4, file);
    // Compared for good files too, where the expected text is empty, so an accepted script must
    // not print anything.
    EXPECT_EQ(result.complaint, complaint);
    if (c.ok) {
        EXPECT_EQ(script_of(object.cinfo), c.entries);
    }
}

// An entry without a colon gets 0 63 0 0, the full range of a sequential scan; after a colon all
// four numbers are required. The end of the file may replace the last semicolon. Errors within an
// entry are "Invalid scan entry format", while anything but a number where an entry should start
// is "Non-numeric data". That is why the second semicolon of "0;;" gets the latter message.
const ScriptCase script_cases[] = {
    {"two_entries", "0 1 2: 0 0 0 0; 0: 1 63 0 0;", true, "", {{3, 0, 1, 2, 0, 0, 0, 0}, {1, 0, 1, 63, 0, 0}}},
    {"sequential_entry", "0 1 2", true, "", {{3, 0, 1, 2, 0, 63, 0, 0}}},
    {"commas_count_as_spaces", "0,1,2;", true, "", {{3, 0, 1, 2, 0, 63, 0, 0}}},
    {"dashes_and_lines", "0 - 1\n;\n1: 1-5, 0 2 ;\n# comment\n2:0 0 0 1", true, "",
     {{2, 0, 1, 0, 63, 0, 0}, {1, 1, 1, 5, 0, 2}, {1, 2, 0, 0, 0, 1}}},
    {"four_components", "0 1 2 3;", true, "", {{4, 0, 1, 2, 3, 0, 63, 0, 0}}},
    {"five_components", "0 1 2 3 4;", false, "Too many components in one scan in file FILE\n", {}},
    {"too_few_progression_numbers", "0: 1 63;", false, "Invalid scan entry format in file FILE\n", {}},
    {"colon_without_numbers", "0:;", false, "Invalid scan entry format in file FILE\n", {}},
    {"two_entries_without_semicolon", "0: 0 0 0 0 1: 1 63 0 0", false, "Invalid scan entry format in file FILE\n", {}},
    {"word_instead_of_component", "0 x;", false, "Invalid scan entry format in file FILE\n", {}},
    {"word_where_an_entry_starts", "0;\nscan", false, "Non-numeric data in file FILE\n", {}},
    {"trailing_semicolons", "0;;", false, "Non-numeric data in file FILE\n", {}},
    {"empty_file", "", true, "", {}},
};

INSTANTIATE_TEST_SUITE_P(Files, ScanScriptFile, testing::ValuesIn(script_cases),
                         [](const testing::TestParamInfo<ScriptCase>& p) { return p.param.name; });

TEST(ScanScriptLimits, HundredEntriesFitTheHundredAndFirstDoesNot) {
    testing_support::TempDir dir;
    std::string text;
    // Each "0;" is one complete entry, so this text is exactly at the limit, and the second file
    // goes over it by a single further entry.
    for (int i = 0; i < 100; ++i) text += "0;\n";
    const std::string hundred = dir.file("100.txt", text).string();
    const std::string more = dir.file("101.txt", text + "1;\n").string();
    ReaderObject object;
    EXPECT_TRUE(run_reader([&] { return packor::read_scan_script_file(&object.cinfo, hundred); }).ok);
    EXPECT_EQ(object.cinfo.num_scans, 100);
    // A fresh object keeps the hundred scans just stored from having any part in the second
    // result.
    ReaderObject other;
    const auto result = run_reader([&] { return packor::read_scan_script_file(&other.cinfo, more); });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.complaint, "Too many scans defined in file " + more + "\n");
}

TEST(ScanScriptLimits, EmptyScriptLeavesTheScansAsTheyWere) {
    testing_support::TempDir dir;
    ReaderObject object;
    // A script is installed first so that there is something to lose; on an object without scans,
    // an empty file that cleared the script would go unnoticed.
    jpeg_simple_progression(&object.cinfo);
    const int scans = object.cinfo.num_scans;
    const jpeg_scan_info* info = object.cinfo.scan_info;
    EXPECT_TRUE(packor::read_scan_script_file(&object.cinfo, dir.file("empty.txt", "# none").string()));
    EXPECT_EQ(object.cinfo.num_scans, scans);
    // The pointer is compared as well as the count, since a replaced script could happen to have
    // the same number of scans.
    EXPECT_EQ(object.cinfo.scan_info, info);
}

TEST(ScanScriptLimits, CannotBeOpened) {
    ReaderObject object;
    // The complaint names a scan definition file, unlike the "table file" of -qtables, so the user
    // can tell which switch had the wrong name.
    const auto result = run_reader([&] { return packor::read_scan_script_file(&object.cinfo, "/nonexistent/s"); });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.complaint, "Can't open scan definition file /nonexistent/s\n");
}

}  // namespace
