// unpackor's switch table: abbreviations, upper case, arguments, the order of
// -fast and -colors, bad numbers and the usage text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "convert/common/converter_program.h"
#include "convert/unpackor/command_line.h"
#include "platform/machine.h"
#include "tests/unpackor/unpackor_fixtures.h"

namespace {

using unpackor::SwitchScan;

// What one scan left behind. When usage is set, scan still holds its default values, because the
// exit came before anything was assigned to it.
struct Scanned {
    bool usage = false;  // ended with the usage text, status 1
    SwitchScan scan;
    std::string error_text;
};

// Runs scan_switches on a decompressor that has already read a header. Switches take effect in two
// places, the fields of d.cinfo and the returned SwitchScan, so the tests look at both. One
// Scanner can scan several times on the same cinfo.
class Scanner {
public:
    Scanner() { d.read_header(jpeg); }

    // Takes the words without the program name, which is put in front as argv[0]. Indices in the
    // result count from there, so the first word is 1.
    Scanned scan(std::vector<std::string> words, bool for_real = false) {
        // This has to come before the pointers are taken: inserting moves the strings and would
        // leave argv pointing at old storage.
        words.insert(words.begin(), "unpackor");
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        // Ends the array with a null pointer, as the argv given to main does.
        argv.push_back(nullptr);
        convert::set_program_name("unpackor", "upconv");
        Scanned result;
        testing::internal::CaptureStderr();
        try {
            result.scan = unpackor::scan_switches(&d.cinfo, static_cast<int>(words.size()), argv.data(), for_real);
        } catch (const pc::ProgramExit& exit) {
            // Bad switches end the program by throwing ProgramExit, which is turned into a flag
            // here so that the test can go on.
            EXPECT_EQ(exit.status, 1);
            result.usage = true;
        }
        // Reached with or without an exit, so the capture is closed each time; googletest allows
        // only one stderr capture at once.
        result.error_text = testing::internal::GetCapturedStderr();
        return result;
    }

    // Must stay declared before d: libjpeg reads from these bytes without copying them, so they
    // have to be there first and go last.
    const unpackor_test::Bytes jpeg = unpackor_test::make_jpeg(unpackor_test::jpeg_options(8, 8));
    unpackor_test::TestDecompressor d;
};

using Check = std::function<void(const jpeg_decompress_struct&, const SwitchScan&)>;

struct SwitchCase {
    const char* name;
    std::vector<std::string> words;
    Check check;  // empty: the usage text is expected
};

// This and the functions below make the checks for the table. Each lambda captures its expected
// value by copy, because it is called long after the function has returned.
Check format(int f) {
    return [f](const jpeg_decompress_struct&, const SwitchScan& s) { EXPECT_EQ(s.requested_format, f); };
}

Check colours(int n) {
    return [n](const jpeg_decompress_struct& c, const SwitchScan&) {
        EXPECT_TRUE(c.quantize_colors);
        EXPECT_EQ(c.desired_number_of_colors, n);
    };
}

// -fast sets several fields together. Its 216 colours are only a default: a number given with
// -colors wins, whether it comes before or after.
Check fast_with(int n) {
    return [n](const jpeg_decompress_struct& c, const SwitchScan&) {
        EXPECT_FALSE(c.two_pass_quantize);
        EXPECT_EQ(c.dither_mode, JDITHER_ORDERED);
        EXPECT_EQ(c.desired_number_of_colors, n);
        EXPECT_EQ(c.dct_method, JDCT_IFAST);
        EXPECT_FALSE(c.do_fancy_upsampling);
    };
}

Check dct(J_DCT_METHOD m) {
    return [m](const jpeg_decompress_struct& c, const SwitchScan&) { EXPECT_EQ(c.dct_method, m); };
}

Check dither(J_DITHER_MODE m) {
    return [m](const jpeg_decompress_struct& c, const SwitchScan&) { EXPECT_EQ(c.dither_mode, m); };
}

// The limit is in bytes and the units are decimal: "500" is 500 * 1000, and "3m" is 3 * 1000 *
// 1000.
Check memory(long bytes) {
    return [bytes](const jpeg_decompress_struct& c, const SwitchScan&) { EXPECT_EQ(c.mem->max_memory_to_use, bytes); };
}

Check scale(unsigned num, unsigned denom) {
    return [num, denom](const jpeg_decompress_struct& c, const SwitchScan&) {
        EXPECT_EQ(c.scale_num, num);
        EXPECT_EQ(c.scale_denom, denom);
    };
}

Check trace(int level) {
    return [level](const jpeg_decompress_struct& c, const SwitchScan&) { EXPECT_EQ(c.err->trace_level, level); };
}

// Grayscale changes the colour space only; the output format stays at its default.
Check grey_check() {
    return [](const jpeg_decompress_struct& c, const SwitchScan& s) {
        EXPECT_EQ(c.out_color_space, JCS_GRAYSCALE);
        EXPECT_EQ(s.requested_format, unpackor::format_ppm);
    };
}

Check first_file(int index) {
    return [index](const jpeg_decompress_struct&, const SwitchScan& s) { EXPECT_EQ(s.first_file, index); };
}

// An empty std::function tests as false, which is how Applies recognises these cases.
const Check usage{};

class UnpackorSwitchTable : public testing::TestWithParam<SwitchCase> {};

// Scans with for_real left false, so the -map case passes although its file can't be opened.
TEST_P(UnpackorSwitchTable, Applies) {
    const SwitchCase& c = GetParam();
    Scanner scanner;
    const Scanned s = scanner.scan(c.words);
    if (!c.check) {
        EXPECT_TRUE(s.usage);
        // rfind with position 0 can match only at the very start, so nothing may be printed ahead
        // of the usage text.
        EXPECT_EQ(s.error_text.rfind("usage: unpackor [switches] inputfile outputfile\n", 0), 0u) << s.error_text;
        return;
    }
    // Stops the test here, since the check would otherwise judge a SwitchScan that was never
    // filled in.
    ASSERT_FALSE(s.usage) << s.error_text;
    c.check(scanner.d.cinfo, s.scan);
}

// Each switch has a shortest accepted form: "-g" is already gif, "-gr" is grayscale, but "-os"
// falls short of os2. Letters beyond the full name fail too, as in "-gifx". For -dct a bare "f"
// could be fast or float and is refused. Numbers too big for an int end in the usage text, whereas
// -maxmemory saturates: 9000000000000000m would be 9e21 bytes, more than a long holds, so it
// becomes LONG_MAX.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackorSwitchTable,
    testing::Values(
        SwitchCase{"no_switches",
                   {"in", "out"},
                   [](auto& c, auto& s) {
                       EXPECT_EQ(s.first_file, 1);
                       EXPECT_EQ(s.requested_format, unpackor::format_ppm);
                       EXPECT_FALSE(c.quantize_colors);
                   }},
        SwitchCase{"g_is_gif", {"-g"}, format(unpackor::format_gif)},
        SwitchCase{"upper_case_gif", {"-GIF"}, format(unpackor::format_gif)},
        SwitchCase{"gifx_is_too_long", {"-gifx"}, usage}, SwitchCase{"gr_is_grayscale", {"-gr"}, grey_check()},
        SwitchCase{"grey_spelling", {"-GREY"}, grey_check()}, SwitchCase{"bmp", {"-b"}, format(unpackor::format_bmp)},
        SwitchCase{"os2", {"-os2"}, format(unpackor::format_os2)}, SwitchCase{"os_is_too_short", {"-os"}, usage},
        SwitchCase{"pnm", {"-gif", "-pnm"}, format(unpackor::format_ppm)},
        SwitchCase{"ppm", {"-gif", "-pp"}, format(unpackor::format_ppm)},
        SwitchCase{"rle", {"-r"}, format(unpackor::format_rle)},
        SwitchCase{"targa", {"-t"}, format(unpackor::format_targa)},
        SwitchCase{"last_format_wins", {"-targa", "-gif"}, format(unpackor::format_gif)},
        SwitchCase{"c_is_colors", {"-c", "32"}, colours(32)},
        SwitchCase{"colours_spelling", {"-colours", "17"}, colours(17)},
        SwitchCase{"q_is_quantize", {"-q", "100"}, colours(100)},
        SwitchCase{"number_then_junk_is_the_number", {"-colors", "8x"}, colours(8)},
        SwitchCase{"colors_without_number", {"-colors"}, usage},
        SwitchCase{"colors_not_a_number", {"-colors", "many"}, usage},
        SwitchCase{"colors_beyond_int", {"-colors", "99999999999"}, usage},
        SwitchCase{"fast_alone", {"-f"}, fast_with(216)},
        SwitchCase{"colors_then_fast", {"-colors", "8", "-fast"}, fast_with(8)},
        SwitchCase{"fast_then_colors", {"-fast", "-colors", "8"}, fast_with(8)},
        SwitchCase{"d_is_debug", {"-d"}, trace(1)},
        SwitchCase{"verbose_thrice", {"-verbose", "-v", "-debug"}, trace(3)},
        SwitchCase{"dct_int", {"-dct", "i"}, dct(JDCT_ISLOW)}, SwitchCase{"dct_fast", {"-dc", "fa"}, dct(JDCT_IFAST)},
        SwitchCase{"dct_float", {"-DCT", "FL"}, dct(JDCT_FLOAT)},
        SwitchCase{"dct_f_is_ambiguous", {"-dct", "f"}, usage}, SwitchCase{"dct_unknown", {"-dct", "slow"}, usage},
        SwitchCase{"dct_without_method", {"-dct"}, usage},
        SwitchCase{"dither_fs", {"-dither", "fs"}, dither(JDITHER_FS)},
        SwitchCase{"dither_none", {"-di", "no"}, dither(JDITHER_NONE)},
        SwitchCase{"dither_ordered", {"-dither", "ord"}, dither(JDITHER_ORDERED)},
        SwitchCase{"dither_o_is_too_short", {"-dither", "o"}, usage}, SwitchCase{"m_alone", {"-m"}, usage},
        SwitchCase{"n_alone", {"-n"}, usage}, SwitchCase{"o_alone", {"-o"}, usage},
        SwitchCase{"map_first_scan_steps_over_its_file", {"-map", "/nonexistent/colours", "in", "out"}, first_file(3)},
        SwitchCase{"map_without_file", {"-map"}, usage},
        SwitchCase{"maxmemory_kilobytes", {"-maxmemory", "500"}, memory(500000)},
        SwitchCase{"maxmemory_megabytes", {"-max", "3m"}, memory(3000000)},
        SwitchCase{"maxmemory_upper_m", {"-maxmemory", "2M"}, memory(2000000)},
        SwitchCase{"maxmemory_saturates", {"-maxmemory", "9000000000000000m"}, memory(LONG_MAX)},
        SwitchCase{"maxmemory_no_number", {"-maxmemory", "m"}, usage},
        SwitchCase{"nosmooth", {"-nos"}, [](auto& c, auto&) { EXPECT_FALSE(c.do_fancy_upsampling); }},
        SwitchCase{"onepass", {"-one"}, [](auto& c, auto&) { EXPECT_FALSE(c.two_pass_quantize); }},
        SwitchCase{"outfile",
                   {"-outf", "x.gif", "in"},
                   [](auto&, auto& s) {
                       EXPECT_EQ(convert::output_name(), std::optional<std::string>("x.gif"));
                       // argv is unpackor, -outf, x.gif, in: the switch takes the word after it,
                       // which leaves the first file at 3.
                       EXPECT_EQ(s.first_file, 3);
                   }},
        SwitchCase{"out_is_too_short", {"-out", "x.gif"}, usage},
        SwitchCase{"outfile_without_name", {"-outfile"}, usage},
        SwitchCase{"scale_half", {"-scale", "1/2"}, scale(1, 2)}, SwitchCase{"scale_s", {"-s", "3/4"}, scale(3, 4)},
        SwitchCase{"scale_one_number", {"-scale", "2"}, usage},
        SwitchCase{"scale_zero_numerator", {"-scale", "0/8"}, usage},
        SwitchCase{"scale_zero_denominator", {"-scale", "1/0"}, usage},
        SwitchCase{"scale_negative", {"-scale", "-1/2"}, usage},
        SwitchCase{"scale_huge", {"-scale", "1/99999999999"}, usage}, SwitchCase{"dash_alone", {"-"}, usage},
        SwitchCase{"unknown_switch", {"-xyz"}, usage},
        SwitchCase{"file_ends_the_scan",
                   {"-gif", "in", "-colors", "8", "out"},
                   [](auto& c, auto& s) {
                       // The scan stops at "in", argv[2], so the -colors after it is not applied.
                       EXPECT_EQ(s.first_file, 2);
                       EXPECT_FALSE(c.quantize_colors);
                   }}),
    [](const testing::TestParamInfo<SwitchCase>& p) { return std::string(p.param.name); });

TEST(UnpackorSwitchScan, EachScanStartsFromTheDefaults) {
    Scanner scanner;
    // Changes state in all three places: the trace level in cinfo, the output name kept by
    // convert, and the returned format. The second scan must put each of them back.
    scanner.scan({"-v", "-gif", "-outfile", "x.gif", "in"});
    const Scanned again = scanner.scan({"in", "out"});
    EXPECT_EQ(scanner.d.cinfo.err->trace_level, 0);
    EXPECT_FALSE(convert::output_name().has_value());
    EXPECT_EQ(again.scan.requested_format, unpackor::format_ppm);
}

TEST(UnpackorSwitchScan, BannerIsPrintedOncePerRun) {
    Scanner scanner;
    const Scanned s = scanner.scan({"-v", "-d", "in", "out"});
    const std::string first_line = s.error_text.substr(0, s.error_text.find('\n') + 1);
    ASSERT_FALSE(first_line.empty());
    // Two verbose switches are given. Searching from offset 1 passes over the banner's own first
    // line and finds any repeat.
    EXPECT_EQ(s.error_text.find(first_line, 1), std::string::npos) << s.error_text;
}

TEST(UnpackorSwitchScan, RealScanOpensTheMapFile) {
    Scanner scanner;
    const Scanned first = scanner.scan({"-map", "/nonexistent/colours", "in", "out"}, false);
    EXPECT_FALSE(first.usage);
    // Only the real scan opens the map. Here usage means just that the program ended with status
    // 1; the text is a single error line and not the usage text.
    const Scanned real = scanner.scan({"-map", "/nonexistent/colours", "in", "out"}, true);
    EXPECT_TRUE(real.usage);
    EXPECT_EQ(real.error_text, "unpackor: can't open /nonexistent/colours\n");
}

}  // namespace
