// Whole conversions in-process: the GIF that unpackor writes, read back by
// giflib, holds exactly the indices and colour map that the library's own
// decoder and quantizer give for the same file and the same settings, and is
// byte for byte what the reference writer makes of them (reference_gif.h):
// the file stays what it always was, whatever runs the LZW coding.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"
#include "uilib/key_codes.h"
#include "tests/support/headless_pc.h"
#include "tests/unpackor/process_threads.h"
#include "tests/unpackor/reference_gif.h"
#include "tests/unpackor/unpackor_fixtures.h"

namespace {

using unpackor_test::Bytes;
using unpackor_test::Colour;
using unpackor_test::IndexedPicture;
using unpackor_test::JpegOptions;
using unpackor_test::Picture;

using Settings = std::function<void(jpeg_decompress_struct&)>;

// A case states the same conversion twice: as switches for the program and as settings for the
// library. The two have to be changed together, or the comparison fails without any fault in the
// program.
struct ConversionCase {
    const char* name;
    JpegOptions jpeg;
    std::vector<std::string> switches;
    Settings settings;
    std::optional<int> colours;  // the number of map entries, when the case decides it
};

// For cases whose switches leave the library's defaults as they are.
void no_settings(jpeg_decompress_struct&) {}

// What -fast does to the decompressor.
void fast(jpeg_decompress_struct& c) {
    c.two_pass_quantize = FALSE;
    c.dither_mode = JDITHER_ORDERED;
    // quantize_colors tells whether a number was asked for. After colours(c, 8) the 8 stays;
    // without it the number becomes 216.
    if (!c.quantize_colors) c.desired_number_of_colors = 216;
    c.dct_method = JDCT_IFAST;
    c.do_fancy_upsampling = FALSE;
}

// Sets the flag as well as the number, because fast() looks at the flag. Called after fast(), it
// replaces the 216, so both orders end with the same number.
void colours(jpeg_decompress_struct& c, int n) {
    c.desired_number_of_colors = n;
    c.quantize_colors = TRUE;
}

// The GIF's table: the library's map, then black up to the next power of two.
void expect_same_picture(const IndexedPicture& gif, const IndexedPicture& library) {
    EXPECT_EQ(gif.width, library.width);
    EXPECT_EQ(gif.height, library.height);
    // Compared through EXPECT_TRUE, so a failure prints one line and not every index of both
    // pictures.
    EXPECT_TRUE(gif.indices == library.indices) << "the indices differ";
    std::vector<Colour> want = library.colours;
    // Unquantized grey output has no map in the library. Its samples are the grey levels
    // themselves, so the GIF needs a table in which entry i is the grey i.
    if (want.empty())
        for (int i = 0; i < 256; ++i)
            want.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)});
    // Doubles from 2 until the map fits: 9 colours give 16 entries, 17 give 32 and 216 give 256,
    // while 8 stays 8.
    size_t size = 2;
    while (size < want.size()) size *= 2;
    want.resize(size, Colour{0, 0, 0});
    EXPECT_EQ(gif.colours, want);
}

class UnpackorConversion : public testing::TestWithParam<ConversionCase> {};

// Runs the program on a JPEG and compares the result in two ways: the decoded GIF with the
// library's indices and colours, and the file's bytes with those of the reference writer. The
// first tells whether the picture is right, the second also fixes how it is coded.
TEST_P(UnpackorConversion, GifHoldsWhatTheLibraryDecodes) {
    const ConversionCase& c = GetParam();
    testing_support::TempDir dir;
    const Bytes jpeg = unpackor_test::make_jpeg(c.jpeg);
    dir.file("in.jpg", jpeg);
    // A copy, because the parameter is shared and constant. The file names go behind the switches,
    // as the scan ends at the first word that is no switch.
    std::vector<std::string> arguments = c.switches;
    arguments.push_back((dir.path() / "in.jpg").string());
    arguments.push_back((dir.path() / "out.gif").string());
    {
        // The machine exists just for the run and is gone before the output is read.
        testing_support::HeadlessPc machine;
        ASSERT_EQ(unpackor_test::run_in_process(arguments), 0);
    }
    const IndexedPicture gif = unpackor_test::giflib_decode(dir.path() / "out.gif");
    const IndexedPicture library = unpackor_test::library_decode(jpeg, c.settings);
    expect_same_picture(gif, library);
    // Checks the case itself: if the settings did not lead to the intended number of colours, the
    // comparison would hold without testing what its name says.
    if (c.colours) {
        EXPECT_EQ(static_cast<int>(library.colours.size()), *c.colours);
    }
    const Bytes written = testing_support::file_bytes(dir.path() / "out.gif");
    // Built from the library's picture and not from the decoded GIF, so the program's output is
    // never its own yardstick.
    const Bytes expected = unpackor_test::reference_gif(library);
    // The size is compared apart from the bytes, so a failure shows whether the file is too short
    // or too long or merely different.
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "not the reference writer's bytes";
}

// Neither side is a multiple of 8, so the last blocks of rows and columns are only partly used.
const JpegOptions photo = unpackor_test::jpeg_options(61, 37);
const JpegOptions grey = unpackor_test::jpeg_options(45, 30, Picture::grey_photo);

// Large enough for the string table to fill and be cleared many times over.
const JpegOptions large_photo = unpackor_test::jpeg_options(320, 240);
// The opposite load for the coder: even areas make long repeated strings, where the photo makes
// many different ones.
const JpegOptions large_flat = unpackor_test::jpeg_options(320, 240, Picture::flat);

// Several scans make up this picture, so the library has to gather them all before the final rows
// are known.
JpegOptions progressive_jpeg() {
    JpegOptions o = unpackor_test::jpeg_options(50, 40);
    o.progressive = true;
    return o;
}

// Covers the quantizer's choices, the DCT methods, scaling, grey output and the extremes of
// picture shape. A case gives its number of colours where the settings fix it and leaves it open
// otherwise.
INSTANTIATE_TEST_SUITE_P(
    Switches, UnpackorConversion,
    testing::Values(
        ConversionCase{"defaults", photo, {"-gif"}, no_settings, std::nullopt},
        ConversionCase{"colors_17", photo, {"-gif", "-colors", "17"}, [](auto& c) { colours(c, 17); }, 17},
        ConversionCase{"quantise_spelling", photo, {"-gif", "-quantise", "9"}, [](auto& c) { colours(c, 9); }, 9},
        ConversionCase{"fast_alone_216_ordered", photo, {"-gif", "-fast"}, fast, 216},
        ConversionCase{"colors_then_fast",
                       photo,
                       {"-gif", "-colors", "8", "-fast"},
                       [](auto& c) {
                           // The order follows the switches: the number is set first, and fast()
                           // then finds the flag and keeps the 8.
                           colours(c, 8);
                           fast(c);
                       },
                       8},
        ConversionCase{"fast_then_colors",
                       photo,
                       {"-gif", "-fast", "-colors", "8"},
                       [](auto& c) {
                           // Here 216 is set first and then overwritten with 8.
                           fast(c);
                           colours(c, 8);
                       },
                       8},
        ConversionCase{"onepass_no_dither",
                       photo,
                       {"-gif", "-onepass", "-dither", "none"},
                       [](auto& c) {
                           c.two_pass_quantize = FALSE;
                           c.dither_mode = JDITHER_NONE;
                       },
                       std::nullopt},
        ConversionCase{"onepass_ordered",
                       photo,
                       {"-gif", "-one", "-di", "or"},
                       [](auto& c) {
                           c.two_pass_quantize = FALSE;
                           c.dither_mode = JDITHER_ORDERED;
                       },
                       std::nullopt},
        ConversionCase{"dct_float_nosmooth",
                       photo,
                       {"-gif", "-dct", "float", "-nosmooth"},
                       [](auto& c) {
                           c.dct_method = JDCT_FLOAT;
                           c.do_fancy_upsampling = FALSE;
                       },
                       std::nullopt},
        ConversionCase{
            "dct_fast", photo, {"-gif", "-dc", "fa"}, [](auto& c) { c.dct_method = JDCT_IFAST; }, std::nullopt},
        ConversionCase{"scale_half",
                       photo,
                       {"-gif", "-scale", "1/2"},
                       [](auto& c) {
                           // Odd sides are rounded up, so 61 by 37 becomes 31 by 19.
                           c.scale_num = 1;
                           c.scale_denom = 2;
                       },
                       std::nullopt},
        ConversionCase{"grayscale_unquantized",
                       photo,
                       {"-gif", "-grayscale"},
                       [](auto& c) { c.out_color_space = JCS_GRAYSCALE; },
                       std::nullopt},
        ConversionCase{"greyscale_8_colours",
                       photo,
                       {"-gif", "-greyscale", "-colors", "8"},
                       [](auto& c) {
                           // Grey output with a number of colours is quantized, so this one has a
                           // map of 8 greys and not the 256 levels of the case before.
                           c.out_color_space = JCS_GRAYSCALE;
                           colours(c, 8);
                       },
                       8},
        ConversionCase{"grey_jpeg", grey, {"-gif"}, no_settings, std::nullopt},
        ConversionCase{"progressive", progressive_jpeg(), {"-gif"}, no_settings, std::nullopt},
        ConversionCase{"flat_picture_few_colours",
                       unpackor_test::jpeg_options(32, 32, Picture::flat),
                       {"-g", "-maxmemory", "4m"},
                       no_settings,
                       std::nullopt},
        ConversionCase{"large_photo_table_cleared", large_photo, {"-gif"}, no_settings, std::nullopt},
        ConversionCase{"large_photo_17_colours_one_pass",
                       large_photo,
                       {"-gif", "-colors", "17", "-onepass"},
                       [](auto& c) {
                           // The one-pass quantizer gives each component a number of levels, and
                           // the map is their product: 216 is 6 * 6 * 6 and 8 is 2 * 2 * 2. No
                           // such product makes 17, so the map comes out smaller and the case
                           // states no number.
                           colours(c, 17);
                           c.two_pass_quantize = FALSE;
                       },
                       std::nullopt},
        ConversionCase{"large_photo_grey_levels",
                       large_photo,
                       {"-gif", "-grayscale"},
                       [](auto& c) { c.out_color_space = JCS_GRAYSCALE; },
                       std::nullopt},
        ConversionCase{"large_flat_long_strings", large_flat, {"-gif", "-fast"}, fast, 216},
        // Many rows of a few pixels: the rows go round the coder's ring again and again.
        ConversionCase{"narrow_and_tall", unpackor_test::jpeg_options(3, 700), {"-gif"}, no_settings, std::nullopt},
        ConversionCase{"one_wide_row", unpackor_test::jpeg_options(3000, 1), {"-gif"}, no_settings, std::nullopt},
        ConversionCase{"upper_case_switches",
                       photo,
                       {"-GIF", "-COLORS", "12", "-ONEPASS"},
                       [](auto& c) {
                           // Repeats -gif, -colors and -onepass in capitals, and the result must
                           // be what the lower case spelling gives.
                           colours(c, 12);
                           c.two_pass_quantize = FALSE;
                       },
                       std::nullopt}),
    [](const testing::TestParamInfo<ConversionCase>& p) { return std::string(p.param.name); });

TEST(UnpackorConversion, GreyOutputIsTheLibrarysGreyLevelsWithAnEvenTable) {
    testing_support::TempDir dir;
    const Bytes jpeg = unpackor_test::make_jpeg(grey);
    dir.file("in.jpg", jpeg);
    {
        testing_support::HeadlessPc machine;
        ASSERT_EQ(unpackor_test::run_in_process(
                      {"-gif", "-gr", (dir.path() / "in.jpg").string(), (dir.path() / "out.gif").string()}),
                  0);
    }
    const IndexedPicture gif = unpackor_test::giflib_decode(dir.path() / "out.gif");
    // An assertion and not an expectation, because the loop below indexes all 256 entries.
    ASSERT_EQ(gif.colours.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(gif.colours[static_cast<size_t>(i)],
                  (Colour{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)}));
    // The indices are compared directly with the library's samples, so index and grey level must
    // be the same number.
    const IndexedPicture library =
        unpackor_test::library_decode(jpeg, [](auto& c) { c.out_color_space = JCS_GRAYSCALE; });
    EXPECT_TRUE(gif.indices == library.indices);
}

TEST(UnpackorConversion, OutfileNamesTheOutput) {
    testing_support::TempDir dir;
    const Bytes jpeg = unpackor_test::make_jpeg(photo);
    dir.file("in.jpg", jpeg);
    {
        testing_support::HeadlessPc machine;
        // With -outfile a single name remains behind the switches, and it is the input.
        ASSERT_EQ(unpackor_test::run_in_process(
                      {"-gif", "-outf", (dir.path() / "named.gif").string(), (dir.path() / "in.jpg").string()}),
                  0);
    }
    expect_same_picture(unpackor_test::giflib_decode(dir.path() / "named.gif"),
                        unpackor_test::library_decode(jpeg, no_settings));
}

TEST(UnpackorConversion, ScaleHalvesTheOutput) {
    testing_support::TempDir dir;
    // Both sides divide by two without remainder, so the expected 32 by 24 involves no rounding.
    dir.file("in.jpg", unpackor_test::make_jpeg(unpackor_test::jpeg_options(64, 48)));
    {
        testing_support::HeadlessPc machine;
        ASSERT_EQ(unpackor_test::run_in_process(
                      {"-gif", "-s", "1/2", (dir.path() / "in.jpg").string(), (dir.path() / "out.gif").string()}),
                  0);
    }
    const IndexedPicture gif = unpackor_test::giflib_decode(dir.path() / "out.gif");
    EXPECT_EQ(gif.width, 32);
    EXPECT_EQ(gif.height, 24);
}

}  // namespace

namespace {

// What rows 12 and 13 show once a conversion with these switches is done.
std::pair<std::string, std::string> progress_rows_after(const std::vector<std::string>& switches) {
    testing_support::TempDir dir;
    dir.file("in.jpg", unpackor_test::make_jpeg(photo));
    std::vector<std::string> arguments = switches;
    arguments.push_back((dir.path() / "in.jpg").string());
    arguments.push_back((dir.path() / "out.gif").string());
    // Lives until the function returns, because the rows are read from its screen. The returned
    // pair is built before the machine is destroyed.
    testing_support::HeadlessPc machine;
    // An ASSERT would not compile here, as it returns without a value and this function has one to
    // give.
    EXPECT_EQ(unpackor_test::run_in_process(arguments), 0);
    return {testing_support::row_text(12), testing_support::row_text(13)};
}

// Removes blanks at both ends, so a test can compare a row's text without its column. A row of
// blanks has no first character to start from and gives an empty string.
std::string trimmed(const std::string& row) {
    const auto first = row.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // For "  97% " the first character is at 2 and the last at 4, which gives a length of 3.
    return row.substr(first, row.find_last_not_of(' ') - first + 1);
}

TEST(UnpackorConversion, TwoPassQuantizationShowsThePassForm) {
    const auto [progress, line] = progress_rows_after({"-gif"});
    EXPECT_EQ(trimmed(progress), "Progress:");
    // The hook runs before each row, so the last value shown is that of the
    // last row: 36 of 37 rows, 97 per cent, in the second of two passes.
    EXPECT_EQ(line.substr(32, 14), "Pass 2/2: 97% ") << line;
}

TEST(UnpackorConversion, OnePassShowsThePercentageAlone) {
    const auto [progress, line] = progress_rows_after({"-gif", "-onepass"});
    EXPECT_EQ(trimmed(progress), "Progress:");
    // The number is padded on the left to three places, so 97 has a blank before it.
    EXPECT_EQ(line.substr(37, 4), " 97%") << line;
    // The rest of the row must be blank: with a single pass no "Pass" text may appear.
    EXPECT_EQ(trimmed(line), "97%");
}

}  // namespace

namespace {

// The JPEG files committed for the fuzzer (each behind one byte of its own
// settings), under a few switch sets: sampling, restarts, progressive scans.
struct CorpusSwitches {
    // One set of switches and the library settings that match it, applied to every file of the
    // corpus.
    const char* name;
    std::vector<std::string> switches;
    Settings settings;
};

class UnpackorCorpus : public testing::TestWithParam<CorpusSwitches> {};

// Converts each corpus file and compares the output with the reference writer's bytes for the
// library's picture of the same data. A file that cannot be converted stops the test with its
// path.
TEST_P(UnpackorCorpus, EveryFileIsTheReferenceWritersBytes) {
    // Found from the source directory, so the test does not depend on where it is started.
    const std::filesystem::path corpus = std::filesystem::path(PICTRA_SOURCE_DIR) / "tests/fuzz/unpackor_corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const Bytes input = testing_support::file_bytes(entry.path());
        // The first byte is dropped below, so a file of one byte would leave no JPEG at all.
        ASSERT_GT(input.size(), 1u);
        const Bytes jpeg(input.begin() + 1, input.end());
        // A new directory for every file, so an output left by the one before cannot be mistaken
        // for this one's.
        testing_support::TempDir dir;
        dir.file("in.jpg", jpeg);
        std::vector<std::string> arguments = GetParam().switches;
        arguments.push_back((dir.path() / "in.jpg").string());
        arguments.push_back((dir.path() / "out.gif").string());
        {
            testing_support::HeadlessPc machine;
            ASSERT_EQ(unpackor_test::run_in_process(arguments), 0) << entry.path();
        }
        const Bytes expected = unpackor_test::reference_gif(unpackor_test::library_decode(jpeg, GetParam().settings));
        EXPECT_TRUE(testing_support::file_bytes(dir.path() / "out.gif") == expected) << entry.path();
        ++files;
    }
    // An empty directory would pass the loop without a single comparison; the count prevents that.
    EXPECT_GE(files, 6);
}

INSTANTIATE_TEST_SUITE_P(Switches, UnpackorCorpus,
                         testing::Values(CorpusSwitches{"defaults", {"-gif"}, no_settings},
                                         CorpusSwitches{"onepass_ordered",
                                                        {"-gif", "-onepass", "-dither", "ordered"},
                                                        [](auto& c) {
                                                            c.two_pass_quantize = FALSE;
                                                            c.dither_mode = JDITHER_ORDERED;
                                                        }},
                                         CorpusSwitches{"grayscale",
                                                        {"-gif", "-grayscale"},
                                                        [](auto& c) { c.out_color_space = JCS_GRAYSCALE; }},
                                         CorpusSwitches{"colors_17_fast",
                                                        {"-gif", "-colors", "17", "-fast"},
                                                        [](auto& c) {
                                                            // As in the switches, the 17 comes first, so fast()
                                                            // keeps it and does not put 216 in its place.
                                                            colours(c, 17);
                                                            fast(c);
                                                        }}),
                         [](const testing::TestParamInfo<CorpusSwitches>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// A full disk met while rows are still being decoded and coded: the library's
// error exit ends the run at once with its message and status 1, and the
// coding thread is stopped and joined on the way out. A picture whose whole
// GIF fits in the last write meets it after the last row, the same way.
TEST(UnpackorConversion, AWriteErrorEndsTheRunWithItsMessageAndNoThreadLeft) {
    testing_support::TempDir dir;
    // The two sizes meet the error at different times: the large picture's GIF is written in
    // several pieces, while the small one's fits in the last.
    dir.file("big.jpg", unpackor_test::make_jpeg(unpackor_test::jpeg_options(600, 400)));
    dir.file("small.jpg", unpackor_test::make_jpeg(unpackor_test::jpeg_options(40, 30)));
    for (const char* input : {"big.jpg", "small.jpg"}) {
        testing_support::HeadlessPc machine;
        std::string shown;
        // Row 11 is copied while the error window is up, and the Enter queued behind it lets the
        // run end. Without that key the window would wait for an answer.
        machine.input().check([&] { shown = testing_support::row_text(11); }).key(key::enter);
        // Counted after the machine is made and compared while it still exists, so threads of the
        // machine itself would appear in both numbers.
        const std::size_t before = unpackor_test::process_threads().size();
        const auto start = std::chrono::steady_clock::now();
        // /dev/full can be opened like a file, but every write to it fails for lack of space. The
        // error therefore comes from writing and not from opening the output.
        EXPECT_EQ(unpackor_test::run_in_process({"-gif", (dir.path() / input).string(), "/dev/full"}), 1) << input;
        // A coding thread left waiting for rows, or a join that waits for it, would show as a run
        // that does not end in time.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << input;
        EXPECT_NE(shown.find("Output file write error --- out of disk space?"), std::string::npos) << shown;
        EXPECT_EQ(unpackor_test::process_threads().size(), before) << input;
    }
}

}  // namespace
