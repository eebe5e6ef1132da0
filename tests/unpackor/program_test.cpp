// The built program as a user or a script runs it, without a terminal: exit
// statuses, what reaches the error stream, and what is left on the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/subprocess.h"
#include "tests/unpackor/unpackor_fixtures.h"

namespace {

namespace fs = std::filesystem;
using unpackor_test::Bytes;
using testing_support::ProcessResult;

const char* const usage_text =
    "Switches (names may be abbreviated):\n"
    "  -colors N      Reduce image to no more than N colors\n"
    "  -fast          Fast, low-quality processing\n"
    "  -grayscale     Force grayscale output\n"
    "  -scale M/N     Scale output image by fraction M/N, eg, 1/8\n"
    "  -gif           Select GIF output format\n"
    "Switches for advanced users:\n"
    "  -dct int       Use integer DCT method (default)\n"
    "  -dct fast      Use fast integer DCT (less accurate)\n"
    "  -dct float     Use floating-point DCT method\n"
    "  -dither fs     Use F-S dithering (default)\n"
    "  -dither none   Don't use dithering in quantization\n"
    "  -dither ordered  Use ordered dither (medium speed, quality)\n"
    "  -map FILE      Map to colors used in named image file\n"
    "  -nosmooth      Don't use high-quality upsampling\n"
    "  -onepass       Use 1-pass quantization (fast, low quality)\n"
    "  -maxmemory N   Maximum memory to use (in kbytes)\n"
    "  -outfile name  Specify name for output file\n"
    "  -verbose  or  -debug   Emit debug output\n";

class UnpackorProgram : public testing::Test {
protected:
    void SetUp() override {
        jpeg = unpackor_test::make_jpeg(unpackor_test::jpeg_options(40, 30));
        dir.file("in.jpg", jpeg);
    }
    ProcessResult run(const std::vector<std::string>& arguments) const {
        return testing_support::run_without_terminal(program, arguments,
                                                     testing_support::RunOptions{.directory = dir.path()});
    }
    fs::path at(const char* name) const { return dir.path() / name; }

    testing_support::TempDir dir;
    Bytes jpeg;
    const std::string program = unpackor_test::program_path();
};

TEST_F(UnpackorProgram, ConvertsSilentlyWithStatus0) {
    const ProcessResult r = run({"-gif", "in.jpg", "out.gif"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const auto gif = unpackor_test::giflib_decode(at("out.gif"));
    EXPECT_EQ(gif.width, 40);
    EXPECT_EQ(gif.height, 30);
}

TEST_F(UnpackorProgram, DamagedJpegDataIsAWarningAndStatus2) {
    // Cut inside the entropy-coded data: the library pads the rest.
    Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 3 / 4));
    dir.file("cut.jpg", cut);
    const ProcessResult r = run({"-gif", "cut.jpg", "out.gif"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Premature end of JPEG file\n");
    EXPECT_EQ(unpackor_test::giflib_decode(at("out.gif")).height, 30);
}

class UnpackorUnwrittenFormat : public UnpackorProgram, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(UnpackorUnwrittenFormat, EndsWith1019AndAnEmptyOutput) {
    std::vector<std::string> arguments = GetParam();
    arguments.insert(arguments.end(), {"in.jpg", "out.gif"});
    const ProcessResult r = run(arguments);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Unsupported output file format\n");
    ASSERT_TRUE(fs::exists(at("out.gif")));
    EXPECT_EQ(fs::file_size(at("out.gif")), 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, UnpackorUnwrittenFormat,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"-bmp"},
                                         std::vector<std::string>{"-os2"}, std::vector<std::string>{"-pnm"},
                                         std::vector<std::string>{"-ppm"}, std::vector<std::string>{"-rle"},
                                         std::vector<std::string>{"-targa"},
                                         std::vector<std::string>{"-gif", "-targa"}));

TEST_F(UnpackorProgram, UsageTextForAnUnknownSwitch) {
    const ProcessResult r = run({"-gif", "-frobnicate", "in.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "usage: " + program + " [switches] inputfile outputfile\n" + usage_text);
    EXPECT_FALSE(fs::exists(at("out.gif")));
}

TEST_F(UnpackorProgram, MustNameOneInputAndOneOutput) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-gif", "in.jpg"}, std::vector<std::string>{"-gif", "in.jpg", "a.gif", "b.gif"},
          std::vector<std::string>{"-gif", "-outfile", "o.gif", "in.jpg", "out.gif"}}) {
        const ProcessResult r = run(arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, program + ": must name one input and one output file\nusage: " + program +
                                    " [switches] inputfile outputfile\n" + usage_text);
    }
}

TEST_F(UnpackorProgram, WithoutArgumentZeroTheProgramIsUpconv) {
    const ProcessResult r = testing_support::run_without_terminal(
        program, {"-x"}, testing_support::RunOptions{.directory = dir.path(), .argument0 = ""});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("usage: upconv [switches] inputfile outputfile\n", 0), 0u) << r.err;
}

TEST_F(UnpackorProgram, InputThatCannotBeOpened) {
    const ProcessResult r = run({"-gif", "missing.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, program + ": can't open missing.jpg\n");
    EXPECT_FALSE(fs::exists(at("out.gif")));
}

TEST_F(UnpackorProgram, MapFileThatCannotBeOpenedIsFoundAfterTheOutputIsCreated) {
    const ProcessResult r = run({"-gif", "-map", "missing.ppm", "in.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, program + ": can't open missing.ppm\n");
    EXPECT_TRUE(fs::exists(at("out.gif")));
}

TEST_F(UnpackorProgram, TheInputIsNeverTheOutput) {
    fs::create_symlink(at("in.jpg"), at("link.jpg"));
    for (const char* output : {"in.jpg", "link.jpg"}) {
        const ProcessResult r = run({"-gif", "in.jpg", output});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, program + ": input and output are the same file\n");
        EXPECT_TRUE(testing_support::file_bytes(at("in.jpg")) == jpeg);
    }
}

TEST_F(UnpackorProgram, OutputThatCannotBeCreated) {
    const ProcessResult r = run({"-gif", "in.jpg", "no/such/dir/out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Unable to open output file.\n");
}

TEST_F(UnpackorProgram, AFullDiskIsAWriteErrorAndStatus1) {
    // Large enough that stdio's buffer is written out before the end.
    dir.file("big.jpg", unpackor_test::make_jpeg(unpackor_test::jpeg_options(400, 300)));
    for (const char* input : {"in.jpg", "big.jpg"}) {
        const ProcessResult r = run({"-gif", input, "/dev/full"});
        EXPECT_EQ(r.status, 1) << input;
        EXPECT_EQ(r.err, "Output file write error --- out of disk space?\n") << input;
    }
}

TEST_F(UnpackorProgram, NotAJpegFile) {
    dir.file("text.jpg", std::string("hello, world\n"));
    const ProcessResult r = run({"-gif", "text.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Not a JPEG file: starts with 0x68 0x65\n");
}

// The format is judged only once the header has been read.
TEST_F(UnpackorProgram, WithoutGifABadJpegIsStillFoundFirst) {
    dir.file("text.jpg", std::string("hello, world\n"));
    const ProcessResult r = run({"text.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Not a JPEG file: starts with 0x68 0x65\n");
}

TEST_F(UnpackorProgram, EmptyInputFile) {
    dir.file("empty.jpg", std::string());
    const ProcessResult r = run({"-gif", "empty.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Empty input file\n");
}

TEST_F(UnpackorProgram, VerbosePrintsTheBannerTraceAndComments) {
    auto options = unpackor_test::jpeg_options(16, 8);
    options.comments = {std::string("AB\r\n\\\x07")};
    dir.file("c.jpg", unpackor_test::make_jpeg(options));
    const ProcessResult r = run({"-verbose", "-gif", "c.jpg", "out.gif"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Unpackor"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Comment, length 6:\nAB\n\\\\\\007\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Start of Image\n"), std::string::npos) << r.err;
    const ProcessResult quiet = run({"-gif", "c.jpg", "out.gif"});
    EXPECT_EQ(quiet.err, "");
}

TEST_F(UnpackorProgram, TooFewColoursIsTheLibrarysError) {
    const ProcessResult r = run({"-gif", "-colors", "1", "in.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Cannot quantize to fewer than 8 colors\n");
}

}  // namespace
