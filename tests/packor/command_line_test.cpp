// Packor's switch table, case by case, through the switch scan itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "convert/common/converter_program.h"
#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"
#include "convert/packor/command_line.h"
#include "platform/machine.h"

namespace {

using Check = std::function<bool(const jpeg_compress_struct&, const packor::PackorSettings&)>;

// One row of the table. The test adds the two file names itself, so words holds just what is
// tried. A row with status -1 must carry a check, as it is called then; a row with an exit status
// leaves it null.
struct SwitchCase {
    std::vector<std::string> words;  // after argv[0]
    int status;                      // -1: the scan returns
    Check check;                     // when it returns
    std::string name;
};

// googletest prints a parameter through this operator, so a failed row shows its name and not the
// bytes of the struct. It sits in the same namespace as SwitchCase, where argument-dependent
// lookup finds it.
std::ostream& operator<<(std::ostream& os, const SwitchCase& c) { return os << c.name; }

// Gives every test a fresh compressor with libjpeg's defaults set for RGB input. cinfo keeps a
// pointer to err, so the two live and die together as members here.
class SwitchScanEdges : public testing::Test {
protected:
    SwitchScanEdges() {
        // The error manager goes in first: jpeg_create_compress keeps this pointer and may already
        // report through it.
        cinfo.err = convert::converter_error_manager(err);
        jpeg_create_compress(&cinfo);
        // jpeg_set_defaults reads the input colour space, so it is set before. RGB input gives a
        // three-component YCbCr file, and the greyscale rows can thus see the switch bring
        // num_components down to 1.
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        // The expected texts, such as "usage: packor", depend on this name.
        convert::set_program_name("packor", "pkconv");
    }
    ~SwitchScanEdges() override { convert::destroy_library_object(reinterpret_cast<j_common_ptr>(&cinfo)); }

    jpeg_error_mgr err{};
    jpeg_compress_struct cinfo{};
};

// Packor's switch scan over the words after argv[0]: the index of the first
// file name, or minus the status the scan ended the program with.
int scan(jpeg_compress_struct& cinfo, std::vector<std::string> words, packor::PackorSettings& settings,
         std::string* stderr_text = nullptr) {
    // words is this function's own copy, so the scan gets writable strings. argv is filled after
    // the insert, which may move the strings, and words must not change again while argv points
    // into it.
    words.insert(words.begin(), "packor");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    testing::internal::CaptureStderr();
    int result = 0;
    try {
        result = packor::scan_switches(&cinfo, static_cast<int>(argv.size()), argv.data(), false, settings);
    } catch (const pc::ProgramExit& e) {
        // Exit status 1 becomes -1. It cannot be mistaken for a file name's index, as those start
        // at 1, after the program name.
        result = -e.status;
    }
    // Reached after a return and after a ProgramExit alike: googletest allows one stderr capture
    // at a time, so one left open would break the next scan.
    const std::string text = testing::internal::GetCapturedStderr();
    if (stderr_text) *stderr_text = text;
    return result;
}

class SwitchScan : public SwitchScanEdges, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchScan, Effect) {
    const SwitchCase& c = GetParam();
    std::vector<std::string> words = c.words;
    words.push_back("in.gif");
    words.push_back("out.jpg");
    packor::PackorSettings settings;
    std::string stderr_text;
    const int result = scan(cinfo, words, settings, &stderr_text);
    // Two meanings of -1 meet here. For "-x" the scan gives -1, which becomes status 1; for "-d"
    // it gives index 2, which becomes -1, the table's sign for a scan that returned.
    const int status = result < 0 ? -result : -1;
    // Has to stop the test on a mismatch: a row that expects an exit has a null check, and calling
    // it below would throw.
    ASSERT_EQ(status, c.status) << stderr_text;
    if (status == -1) {
        // words lacks argv[0] but holds both file names, so its size less one is the index of
        // in.gif in argv. With "-q 50" it has four words, and in.gif is argument 3.
        EXPECT_EQ(result, static_cast<int>(words.size()) - 1) << "the file names follow the switches";
        EXPECT_TRUE(c.check(cinfo, settings));
    } else {
        EXPECT_NE(stderr_text.find("usage: packor [switches] inputfile outputfile\n"), std::string::npos)
            << stderr_text;
    }
}

// Builds a check for an exact trace level. The level is captured by value because the check
// outlives this call.
Check trace(int level) {
    return [=](const jpeg_compress_struct& ci, const packor::PackorSettings&) { return ci.err->trace_level == level; };
}

// Rows come in pairs around a limit or the shortest accepted abbreviation: "-max" passes and "-ma"
// does not, 65535 passes and 65536 does not. "-dct f" fails since it could be fast or float. The
// quality scales follow the IJG formula: 200 - 2 * 50 = 100 for quality 50, and 5000 / 25 = 200
// for quality 25. Where the wanted value is also the default, as with "-dct i", an earlier switch
// moves it away first so that the effect shows.
const SwitchCase switch_cases[] = {
    {{"-d"}, -1, trace(1), "d_is_debug"},
    {{"-v", "-DEBUG", "-verb"}, -1, trace(3), "each_verbose_adds_one"},
    {{"-o"}, -1, [](auto& ci, auto&) { return ci.optimize_coding == TRUE; }, "o_is_optimize"},
    {{"-optimise"}, -1, [](auto& ci, auto&) { return ci.optimize_coding == TRUE; }, "optimise"},
    {{"-q", "50"}, -1, [](auto&, auto& s) { return s.quality == 50 && s.quality_scale == 100; }, "q_is_quality"},
    {{"-QUALITY", "25"}, -1, [](auto&, auto& s) { return s.quality == 25 && s.quality_scale == 200; },
     "upper_case_quality"},
    {{"-qualityx", "50"}, 1, nullptr, "longer_than_keyword"},
    {{"-quality", "fifty"}, 1, nullptr, "quality_without_number"},
    {{"-quality", "99999999999"}, 1, nullptr, "quality_beyond_int"},
    {{"-s"}, 1, nullptr, "s_alone_matches_nothing"},
    {{"-outf", "x.jpg"}, -1, [](auto&, auto&) { return convert::output_name() == "x.jpg"; }, "outf_is_outfile"},
    {{"-out", "x.jpg"}, 1, nullptr, "out_is_not_outfile"},
    {{"-maxmemory", "500"}, -1, [](auto& ci, auto&) { return ci.mem->max_memory_to_use == 500000; }, "maxmemory_k"},
    {{"-max", "2m"}, -1, [](auto& ci, auto&) { return ci.mem->max_memory_to_use == 2000000; }, "maxmemory_m"},
    {{"-max", "7M"}, -1, [](auto& ci, auto&) { return ci.mem->max_memory_to_use == 7000000; }, "maxmemory_upper_m"},
    {{"-ma", "500"}, 1, nullptr, "ma_is_too_short"},
    {{"-maxmemory", "k"}, 1, nullptr, "maxmemory_without_number"},
    {{"-maxmemory", "99999999999999999m"}, 1, nullptr, "maxmemory_overflow"},
    {{"-restart", "65535"}, -1, [](auto& ci, auto&) { return ci.restart_in_rows == 65535; }, "restart_largest"},
    {{"-restart", "65536"}, 1, nullptr, "restart_too_large"},
    {{"-restart", "-1"}, 1, nullptr, "restart_negative"},
    {{"-r", "4b"}, -1, [](auto& ci, auto&) { return ci.restart_interval == 4 && ci.restart_in_rows == 0; },
     "restart_blocks"},
    {{"-r", "2", "-r", "3B"}, -1, [](auto& ci, auto&) { return ci.restart_interval == 3 && ci.restart_in_rows == 0; },
     "restart_blocks_upper_b"},
    {{"-smooth", "100"}, -1, [](auto& ci, auto&) { return ci.smoothing_factor == 100; }, "smooth_largest"},
    {{"-smooth", "101"}, 1, nullptr, "smooth_too_large"},
    {{"-smooth", "-1"}, 1, nullptr, "smooth_negative"},
    {{"-sm", "0"}, -1, [](auto& ci, auto&) { return ci.smoothing_factor == 0; }, "sm_is_smooth"},
    {{"-dct", "fast"}, -1, [](auto& ci, auto&) { return ci.dct_method == JDCT_IFAST; }, "dct_fast"},
    {{"-dc", "FL"}, -1, [](auto& ci, auto&) { return ci.dct_method == JDCT_FLOAT; }, "dct_float"},
    {{"-dct", "fast", "-dct", "i"}, -1, [](auto& ci, auto&) { return ci.dct_method == JDCT_ISLOW; }, "dct_int"},
    {{"-dct", "f"}, 1, nullptr, "dct_f_is_ambiguous"},
    {{"-dct", "slow"}, 1, nullptr, "dct_unknown"},
    {{"-gr"}, -1, [](auto& ci, auto&) { return ci.jpeg_color_space == JCS_GRAYSCALE; }, "grayscale"},
    {{"-grey"}, -1, [](auto& ci, auto&) { return ci.num_components == 1; }, "greyscale"},
    {{"-g"}, 1, nullptr, "g_is_too_short"},
    {{"-b"}, -1, [](auto&, auto& s) { return s.force_baseline; }, "baseline"},
    {{"-p"}, -1, [](auto&, auto& s) { return s.progressive; }, "progressive"},
    {{"-t"}, -1, [](auto&, auto& s) { return s.targa_requested; }, "targa"},
    {{"-qs", "0,1"}, -1, [](auto&, auto& s) { return s.qslots_list == "0,1"; }, "qslots_recorded"},
    {{"-qt", "t.txt"}, -1, [](auto&, auto& s) { return s.qtables_file == "t.txt"; }, "qtables_recorded"},
    {{"-sa", "2x2"}, -1, [](auto&, auto& s) { return s.sample_list == "2x2"; }, "sample_recorded"},
    {{"-sc", "s.txt"}, -1, [](auto&, auto& s) { return s.scans_file == "s.txt"; }, "scans_recorded"},
    {{"-"}, 1, nullptr, "dash_alone"},
    {{"-x"}, 1, nullptr, "unknown"},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SwitchScan, testing::ValuesIn(switch_cases),
                         [](const testing::TestParamInfo<SwitchCase>& p) { return p.param.name; });

// A switch that takes an argument and is the last word.
TEST_F(SwitchScanEdges, MissingArgumentPrintsTheUsage) {
    // The result -1 is exit status 1. rfind from position 0 matches at the very start, so no other
    // message may come before the usage, which the table's test would let pass.
    packor::PackorSettings settings;
    std::string text;
    EXPECT_EQ(scan(cinfo, {"-quality"}, settings, &text), -1);
    EXPECT_EQ(text.rfind("usage: packor [switches] inputfile outputfile\n", 0), 0u) << text;
}

// "-q" is consumed as the output name, which leaves in.gif at index 3. Were it read as a switch,
// it would take in.gif for its number and the scan would fail.
TEST_F(SwitchScanEdges, ArgumentIsTheNextWordWhateverItIs) {
    packor::PackorSettings settings;
    EXPECT_EQ(scan(cinfo, {"-outfile", "-q", "in.gif"}, settings), 3);
    EXPECT_EQ(convert::output_name(), "-q");
}

// in.gif at index 2 stops the scan, so the "-p" behind it has no effect and stays among the words
// after the returned index.
TEST_F(SwitchScanEdges, FirstNonSwitchEndsTheScan) {
    packor::PackorSettings settings;
    EXPECT_EQ(scan(cinfo, {"-o", "in.gif", "-p", "out.jpg"}, settings), 2);
    EXPECT_FALSE(settings.progressive);
}

// The whole text is compared, so this refusal must come without the usage that follows an unknown
// switch.
TEST_F(SwitchScanEdges, ArithmeticIsRefused) {
    packor::PackorSettings settings;
    std::string text;
    EXPECT_EQ(scan(cinfo, {"-a", "in.gif", "out.jpg"}, settings, &text), -1);
    EXPECT_EQ(text, "packor: sorry, arithmetic coding not supported\n");
}

// Both scans share cinfo, settings and the output name held by convert. The first moves quality,
// targa, the output name and the trace level off their defaults; the second has no switches, so
// whatever is still changed after it was carried over.
TEST_F(SwitchScanEdges, EveryScanStartsFromTheDefaults) {
    packor::PackorSettings settings;
    EXPECT_EQ(scan(cinfo, {"-v", "-q", "10", "-outfile", "x", "-t", "in.gif"}, settings), 7);
    EXPECT_EQ(scan(cinfo, {"in.gif", "out.jpg"}, settings), 1);
    EXPECT_EQ(settings.quality, 75);
    EXPECT_FALSE(settings.targa_requested);
    EXPECT_FALSE(convert::output_name().has_value());
    EXPECT_EQ(cinfo.err->trace_level, 0);
}

// The two newlines are those of one banner; printing it for each "-v" would double them.
TEST_F(SwitchScanEdges, VerbosePrintsTheBannerOnce) {
    packor::PackorSettings settings;
    std::string text;
    scan(cinfo, {"-v", "-v", "in.gif", "out.jpg"}, settings, &text);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

}  // namespace
