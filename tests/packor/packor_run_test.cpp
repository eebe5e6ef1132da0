// Packor's main sequence run in-process: file names, opening the files,
// choosing the reader, the outcome and its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/packor/front_end_support.h"
#include "tests/support/headless_pc.h"

namespace {

namespace fs = std::filesystem;
using front_end_test::run_packor;
using testing_support::screen_shows;
using testing_support::text_at;

// The first and last usage lines are held apart because the FileNames cases check just the two
// ends of the text, while UsageTextOnTheErrorStream puts these same constants around the full
// middle part.
const std::string usage_first_line = "usage: packor [switches] inputfile outputfile\n";
const std::string usage_last_line = "  -scans file    Create multi-scan JPEG per script file\n";

// Each test gets its own directory holding a 40x30 GIF, and an output path at which nothing exists
// yet, so finding a file at `jpg` later proves that the run made it.
class FrontEnd : public testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::HeadlessPc machine;
    // `dir` has to be declared before `gif` and `jpg`: in-class initialisers run in declaration
    // order and both of these use the directory.
    fs::path gif = dir.file("in.gif", front_end_test::gif_file(40, 30));
    fs::path jpg = dir.path() / "out.jpg";

    // Runs packor; the error stream's text goes to `text`.
    int run(std::vector<std::string> arguments, std::string& text) {
        // The capture brackets just the call, so `text` holds what this run wrote and replaces
        // whatever the caller's string held before.
        testing::internal::CaptureStderr();
        const int status = run_packor(std::move(arguments));
        text = testing::internal::GetCapturedStderr();
        return status;
    }
};

TEST_F(FrontEnd, ConvertsAGif) {
    std::string text;
    EXPECT_EQ(run({gif.string(), jpg.string()}, text), 0);
    EXPECT_EQ(text, "");
    const auto header = front_end_test::read_jpeg_header(jpg);
    ASSERT_TRUE(header.ok) << header.error;
    EXPECT_EQ(header.width, 40u);
    EXPECT_EQ(header.height, 30u);
    EXPECT_EQ(header.components, 3);
    EXPECT_TRUE(machine.input().done());
    // One library pass: the plain percentage, four characters from column 38.
    EXPECT_EQ(text_at(35, 12, 9), "Progress:");
    // 29 * 100 / 30 is 96.67, cut to 96 and padded to three characters, so the display of a good
    // run ends below 100.
    EXPECT_EQ(text_at(38, 13, 3), " 96");  // the last row handed over is row 29 of 30
}

TEST_F(FrontEnd, OutfileNamesTheOutput) {
    const fs::path x = dir.path() / "x.jpg";
    std::string text;
    // With -outfile the GIF is the only bare name on the command line; the fixture's usual output
    // path must then stay unused.
    EXPECT_EQ(run({"-quality", "50", "-outfile", x.string(), gif.string()}, text), 0) << text;
    EXPECT_TRUE(front_end_test::read_jpeg_header(x).ok);
    EXPECT_FALSE(fs::exists(jpg));
}

struct NamesCase {
    std::vector<std::string> words;  // "IN" and "OUT" stand for the files
};

// FrontEnd already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FileNames : public FrontEnd, public testing::WithParamInterface<NamesCase> {};

TEST_P(FileNames, MustNameOneInputAndOneOutput) {
    std::vector<std::string> words;
    // The placeholders are swapped here because the parameter values are built without a fixture,
    // when the temporary paths are not yet known.
    for (const std::string& w : GetParam().words) words.push_back(w == "IN" ? gif.string() : w == "OUT" ? jpg.string() : w);
    std::string text;
    EXPECT_EQ(run(words, text), 1);
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test: the complaint comes first and the usage text follows it.
    EXPECT_EQ(text.rfind("packor: must name one input and one output file\n" + usage_first_line, 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(usage_last_line));
    // The whole listing is compared, so a new file in this directory fails the test whatever its
    // name.
    EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"in.gif"}) << "no file is created";
}

// Without -outfile two bare names are needed, so three, one and none are refused. With -outfile
// just one is right: IN and OUT are one too many, and no bare name at all is one too few.
INSTANTIATE_TEST_SUITE_P(Cases, FileNames,
                         testing::Values(NamesCase{{"IN", "OUT", "third.jpg"}}, NamesCase{{"IN"}}, NamesCase{{}},
                                         NamesCase{{"-outfile", "x.jpg", "IN", "OUT"}},
                                         NamesCase{{"-q", "50", "-outfile", "x.jpg"}}));

TEST_F(FrontEnd, UsageTextOnTheErrorStream) {
    std::string text;
    // -s could be the start of -scans, -sample or -smooth. The answer is the usage text alone,
    // with no complaint line in front, which is why the text is compared whole below.
    EXPECT_EQ(run({"-s", gif.string(), jpg.string()}, text), 1);
    const std::string expected = usage_first_line +
                                 "Switches (names may be abbreviated):\n"
                                 "  -quality N     Compression quality (0..100; 5-95 is useful range)\n"
                                 "  -grayscale     Create monochrome JPEG file\n"
                                 "  -optimize      Optimize Huffman table (smaller file, but slow compression)\n"
                                 "  -progressive   Create progressive JPEG file\n"
                                 "Switches for advanced users:\n"
                                 "  -dct int       Use integer DCT method (default)\n"
                                 "  -dct fast      Use fast integer DCT (less accurate)\n"
                                 "  -dct float     Use floating-point DCT method\n"
                                 "  -restart N     Set restart interval in rows, or in blocks with B\n"
                                 "  -smooth N      Smooth dithered input (N=1..100 is strength)\n"
                                 "  -maxmemory N   Maximum memory to use (in kbytes)\n"
                                 "  -outfile name  Specify name for output file\n"
                                 "  -verbose  or  -debug   Emit debug output\n"
                                 "Switches for wizards:\n"
                                 "  -baseline      Force baseline output\n"
                                 "  -qtables file  Use quantization tables given in file\n"
                                 "  -qslots N[,...]    Set component quantization tables\n"
                                 "  -sample HxV[,...]  Set component sampling factors\n" +
                                 usage_last_line;
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(fs::exists(jpg));
}

TEST_F(FrontEnd, Arithmetic) {
    std::string text;
    // The refusal is a single line without the usage text, and it comes before the output file is
    // created.
    EXPECT_EQ(run({"-arithmetic", gif.string(), jpg.string()}, text), 1);
    EXPECT_EQ(text, "packor: sorry, arithmetic coding not supported\n");
    EXPECT_FALSE(fs::exists(jpg));
}

TEST_F(FrontEnd, InputThatCannotBeOpened) {
    const fs::path missing = dir.path() / "none.gif";
    std::string text;
    EXPECT_EQ(run({missing.string(), jpg.string()}, text), 1);
    // The input is opened before the output is created, so a wrong input name leaves no stray
    // output file behind.
    EXPECT_EQ(text, "packor: can't open " + missing.string() + "\n");
    EXPECT_FALSE(fs::exists(jpg)) << "the output is not created";
}

TEST_F(FrontEnd, EmptyInputLeavesAnEmptyOutput) {
    const fs::path empty = dir.file("empty.gif");
    bool shown = false;
    // The check is queued ahead of the key, so it looks at the screen while the run still waits on
    // the error window. If no window ever waited, `shown` would stay false.
    machine.input().check([&] { shown = screen_shows("Empty input file"); }).key('x');
    std::string text;
    EXPECT_EQ(run({empty.string(), jpg.string()}, text), 1);
    EXPECT_TRUE(shown);
    // An assertion that stops the test is needed here because file_size throws when the file is
    // missing. The zero length shows that the output is opened before the first input byte is
    // examined.
    ASSERT_TRUE(fs::exists(jpg));
    EXPECT_EQ(fs::file_size(jpg), 0u);
}

struct ForeignCase {
    std::string bytes;
};

class ForeignInput : public FrontEnd, public testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignInput, IsAnUnrecognizedFormat) {
    const fs::path input = dir.file("picture", GetParam().bytes);
    // Exactly one key is queued, and done() below confirms that the error window took it.
    machine.input().key('x');
    std::string text;
    EXPECT_EQ(run({input.string(), jpg.string()}, text), 1);
    EXPECT_TRUE(screen_shows("Unrecognized input file format"));
    EXPECT_TRUE(machine.input().done());
}

// The BMP bytes are given with an explicit length of 8 because they contain zero bytes; built from
// a plain literal, the string would end after the third byte.
INSTANTIATE_TEST_SUITE_P(Formats, ForeignInput,
                         testing::Values(ForeignCase{std::string("BM\x36\x00\x00\x00\x00\x00", 8) + "rest of a BMP"},
                                         ForeignCase{"P6\n2 2\n255\n\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"},
                                         ForeignCase{"P3\n1 1\n255\n0 0 0\n"}));

TEST_F(FrontEnd, TargaIsNotCompiledAfterTheOutputExists) {
    bool output_existed = false;
    // Both conditions are sampled in the same callback, so the file must already exist while the
    // message is on the screen. The input is a good GIF, which shows that -targa decides the
    // reader whatever the file contains.
    machine.input()
        .check([&] { output_existed = fs::exists(jpg) && screen_shows("Targa support was not compiled"); })
        .key('x');
    std::string text;
    EXPECT_EQ(run({"-targa", gif.string(), jpg.string()}, text), 1);
    EXPECT_TRUE(output_existed);
}

TEST_F(FrontEnd, OutputThatCannotBeCreated) {
    // Opening a file for writing does not create missing directories, so this path fails for every
    // user, which a test built on file permissions could not promise.
    const fs::path unreachable = dir.path() / "no such directory" / "out.jpg";
    bool shown = false;
    // The message is 27 characters long; on an 80-column row (80 - 27) / 2 is 26.5, cut to 26, the
    // column of a centred line.
    machine.input().check([&] { shown = text_at(26, 11, 27) == "Unable to open output file."; }).key('x');
    std::string text;
    EXPECT_EQ(run({gif.string(), unreachable.string()}, text), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(text, "") << "reported only in the window";
}

// A full disk: the library's write error, in the window, and status 1.
TEST_F(FrontEnd, FullDiskEndsWithStatusOne) {
    // /dev/full is a Linux device that opens normally but fails each write for lack of space, so
    // the run gets past opening the output and fails only when data is written out.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    bool shown = false;
    machine.input().check([&] { shown = screen_shows("Output file write error --- out of disk space?"); }).key('x');
    std::string text;
    EXPECT_EQ(run({gif.string(), "/dev/full"}, text), 1);
    EXPECT_TRUE(shown);
}

TEST_F(FrontEnd, WarningsGiveStatusTwo) {
    const fs::path damaged = dir.file("damaged.gif", front_end_test::gif_file_ending_early(40, 30, 500));
    machine.input().key('x');  // the first warning's window; the others are only counted
    std::string text;
    // Status 2 means the run went through to the end in spite of warnings: the output still has a
    // readable header, unlike the runs that end with 1.
    EXPECT_EQ(run({damaged.string(), jpg.string()}, text), 2);
    EXPECT_TRUE(machine.input().done());
    EXPECT_TRUE(front_end_test::read_jpeg_header(jpg).ok);
}

TEST_F(FrontEnd, InterlacedPictureShowsItsLoadAsAPass) {
    const fs::path interlaced = dir.file("inter.gif", front_end_test::gif_file(40, 30, true));
    std::string text;
    EXPECT_EQ(run({interlaced.string(), jpg.string()}, text), 0) << text;
    // Interlaced rows are stored out of order, so the picture has to be loaded completely before
    // its first row can be handed on. That load is pass 1 and the compression is pass 2.
    EXPECT_EQ(text_at(33, 13, 9), "Pass 2/2:");
}

TEST_F(FrontEnd, OptimizeShowsThePassForm) {
    std::string text;
    EXPECT_EQ(run({"-optimize", gif.string(), jpg.string()}, text), 0) << text;
    // The same display as for an interlaced file, but from another cause: optimal Huffman tables
    // need one pass to gather statistics and a second to write the data.
    EXPECT_EQ(text_at(33, 13, 9), "Pass 2/2:");
}

// The library's own error: a fatal one from inside compression.
TEST_F(FrontEnd, LibraryErrorEndsWithStatusOne) {
    machine.input().key('x');
    std::string text;
    // Each factor lies within 1..4, so the switch itself is accepted. The library then refuses the
    // sum: three components of 3 * 3 blocks make 27 in one interleaved unit, where JPEG allows 10.
    EXPECT_EQ(run({"-sample", "3x3,3x3,3x3,3x3", gif.string(), jpg.string()}, text), 1) << text;
    EXPECT_TRUE(machine.input().done());
    // Row 12 is where ConvertsAGif finds its progress label; the error strikes before any row is
    // handed over, so the label must not have been drawn.
    EXPECT_EQ(testing_support::row_text(12).find("Progress"), std::string::npos);
}

// A machine nobody can see or type on: the windows are lines on the error
// stream and no run waits.
class FrontEndWithoutTerminal : public testing::Test {
protected:
    testing_support::TempDir dir;
    // No keys are queued in these tests, so a run that waited for one would never be answered.
    testing_support::HeadlessPc machine{testing_support::without_input};
};

TEST_F(FrontEndWithoutTerminal, VerboseShowsNoProgressAndTracesAsLines) {
    const fs::path gif = dir.file("in.gif", front_end_test::gif_file(40, 30));
    const fs::path jpg = dir.path() / "out.jpg";
    testing::internal::CaptureStderr();
    const int status = run_packor({"-verbose", gif.string(), jpg.string()});
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    // The line breaks at both ends demand a complete line. It is searched for, not compared,
    // because a verbose run may write other trace lines around it.
    EXPECT_NE(text.find("\n40x30x256 GIF image\n"), std::string::npos) << text;
    // Rows 10 to 12 hold the last trace window; the progress lines never came.
    EXPECT_FALSE(screen_shows("Progress:"));
    // Row 13 holds the percentage in an ordinary run, so here all 80 columns must be blank.
    EXPECT_EQ(testing_support::row_text(13), std::string(80, ' '));
}

TEST_F(FrontEndWithoutTerminal, ErrorIsALineAndStatusOne) {
    const fs::path empty = dir.file("empty.gif");
    testing::internal::CaptureStderr();
    const int status = run_packor({empty.string(), (dir.path() / "out.jpg").string()});
    // The same failure as in EmptyInputLeavesAnEmptyOutput, but the message now goes to the error
    // stream, and the exact comparison rules out window decoration or a prompt around it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Empty input file\n");
    EXPECT_EQ(status, 1);
}

}  // namespace
