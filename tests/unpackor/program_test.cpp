// The built program as a user or a script runs it, without a terminal: exit
// statuses, what reaches the error stream, and what is left on the disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fifo.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/pty_session.h"
#include "tests/support/subprocess.h"
#include "tests/unpackor/unpackor_fixtures.h"

namespace {

namespace fs = std::filesystem;
using unpackor_test::Bytes;
using testing_support::ProcessResult;

// Everything after the "usage:" line. Several tests compare the error stream with it in full, so a
// change to a switch's help text has to be made here too.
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

// Gives each test a fresh directory holding in.jpg, a 40 x 30 picture, and runs the program inside
// it. Relative names in the arguments and at() therefore mean the same files, and a test can tell
// exactly what a run left behind.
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
    // The bytes of in.jpg, kept for tests that damage a copy or check that the file was left
    // alone.
    Bytes jpeg;
    // The program's messages begin with the name it was started under, so the expected texts are
    // built from this path.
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
    // The decoder fills in what is missing, so the GIF still has all 30 rows. Status 2 sets this
    // result apart from a clean run (0) and from a failure without a picture (1).
    dir.file("cut.jpg", cut);
    const ProcessResult r = run({"-gif", "cut.jpg", "out.gif"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Premature end of JPEG file\n");
    EXPECT_EQ(unpackor_test::giflib_decode(at("out.gif")).height, 30);
}

class UnpackorUnwrittenFormat : public UnpackorProgram, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(UnpackorUnwrittenFormat, EndsWith1019AndAnEmptyOutput) {
    // The format is refused after the output has been opened, so the file exists but holds no
    // bytes. A run stopped by a bad switch or a missing input leaves no file at all.
    std::vector<std::string> arguments = GetParam();
    arguments.insert(arguments.end(), {"in.jpg", "out.gif"});
    const ProcessResult r = run(arguments);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Unsupported output file format\n");
    ASSERT_TRUE(fs::exists(at("out.gif")));
    EXPECT_EQ(fs::file_size(at("out.gif")), 0u);
}

// The empty list shows that GIF is not the default: with no format switch the run is refused as
// well. In the last case -targa follows -gif and wins, so the later switch decides.
INSTANTIATE_TEST_SUITE_P(Formats, UnpackorUnwrittenFormat,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{"-bmp"},
                                         std::vector<std::string>{"-os2"}, std::vector<std::string>{"-pnm"},
                                         std::vector<std::string>{"-ppm"}, std::vector<std::string>{"-rle"},
                                         std::vector<std::string>{"-targa"},
                                         std::vector<std::string>{"-gif", "-targa"}));

TEST_F(UnpackorProgram, UsageTextForAnUnknownSwitch) {
    // The switches are parsed before any file is opened: in.jpg is valid, yet out.gif is not
    // created.
    const ProcessResult r = run({"-gif", "-frobnicate", "in.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "usage: " + program + " [switches] inputfile outputfile\n" + usage_text);
    EXPECT_FALSE(fs::exists(at("out.gif")));
}

TEST_F(UnpackorProgram, MustNameOneInputAndOneOutput) {
    // An output missing, one name too many, and an output named twice: once -outfile has given
    // o.gif, in.jpg is the one name still expected and out.gif is left over.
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
    // An empty argument zero leaves the program without a name to print, and it falls back to a
    // fixed one. The unknown switch -x is just a way to bring up the usage line.
    const ProcessResult r = testing_support::run_without_terminal(
        program, {"-x"}, testing_support::RunOptions{.directory = dir.path(), .argument0 = ""});
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 can match at the start alone, so this means "begins with" and leaves
    // the switch list after it unchecked.
    EXPECT_EQ(r.err.rfind("usage: upconv [switches] inputfile outputfile\n", 0), 0u) << r.err;
}

TEST_F(UnpackorProgram, InputThatCannotBeOpened) {
    // The input is opened before the output is created, so a mistyped input name leaves no empty
    // out.gif behind.
    const ProcessResult r = run({"-gif", "missing.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, program + ": can't open missing.jpg\n");
    EXPECT_FALSE(fs::exists(at("out.gif")));
}

TEST_F(UnpackorProgram, MapFileThatCannotBeOpenedIsFoundAfterTheOutputIsCreated) {
    // Unlike a missing input, a missing map is noticed late: by then out.gif has been created, and
    // it stays on the disk.
    const ProcessResult r = run({"-gif", "-map", "missing.ppm", "in.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, program + ": can't open missing.ppm\n");
    EXPECT_TRUE(fs::exists(at("out.gif")));
}

TEST_F(UnpackorProgram, TheInputIsNeverTheOutput) {
    // The link has another name but leads to the same file, so comparing the two names would not
    // be enough. The check must also come before the output is opened for writing, which would
    // empty the input; the byte comparison after each run shows that it does.
    fs::create_symlink(at("in.jpg"), at("link.jpg"));
    for (const char* output : {"in.jpg", "link.jpg"}) {
        const ProcessResult r = run({"-gif", "in.jpg", output});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, program + ": input and output are the same file\n");
        EXPECT_TRUE(testing_support::file_bytes(at("in.jpg")) == jpeg);
    }
}

TEST_F(UnpackorProgram, OutputThatCannotBeCreated) {
    // This message comes without the program's name in front, unlike the one for an input that
    // cannot be opened.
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
    // The two bytes shown are the first of the text, 'h' (0x68) and 'e' (0x65), where a JPEG would
    // have 0xFF 0xD8.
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
    // No bytes at all is reported on its own, not as a file with a wrong start.
    const ProcessResult r = run({"-gif", "empty.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Empty input file\n");
}

TEST_F(UnpackorProgram, VerbosePrintsTheBannerTraceAndComments) {
    auto options = unpackor_test::jpeg_options(16, 8);
    // Six bytes: A, B, carriage return, line feed, a backslash and a bell. In the printout the CR
    // LF pair becomes one line break, the backslash is doubled and the bell turns into the octal
    // \007, as the expected text shows once its C++ escapes are undone.
    options.comments = {std::string("AB\r\n\\\x07")};
    dir.file("c.jpg", unpackor_test::make_jpeg(options));
    const ProcessResult r = run({"-verbose", "-gif", "c.jpg", "out.gif"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Unpackor"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Comment, length 6:\nAB\n\\\\\\007\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Start of Image\n"), std::string::npos) << r.err;
    // The same file without -verbose prints nothing, so the comment and the trace both depend on
    // the switch.
    const ProcessResult quiet = run({"-gif", "c.jpg", "out.gif"});
    EXPECT_EQ(quiet.err, "");
}

TEST_F(UnpackorProgram, TooFewColoursIsTheLibrarysError) {
    // The switch parser lets a count of 1 through; the lower limit of 8 is the library's, and its
    // text reaches the user unchanged.
    const ProcessResult r = run({"-gif", "-colors", "1", "in.jpg", "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Cannot quantize to fewer than 8 colors\n");
}

// A JPEG whose frame header claims another size than its data holds.
Bytes claiming_size(Bytes jpeg, int width, int height) {
    // Looks for the first baseline (0xFFC0) or progressive (0xFFC2) frame header. After the two
    // marker bytes come two of length and one of precision, so the height is at offset 5 and the
    // width at 7, high byte first: 20000 is written as 0x4E 0x20. The compressed data is not
    // touched. The bound i + 8 keeps the last byte written inside the file.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width & 0xFF);
            return jpeg;
        }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

struct MemoryCase {
    const char* name;
    std::vector<std::string> words;        // HUGE claims 20000 x 20000, PLAIN and PROGRESSIVE are 400 x 300
    // Settings for the child process. JPEGMEM gives the limit in kilobytes when -maxmemory does
    // not.
    std::vector<std::string> environment;  // JPEGMEM
    int status;
    std::string error_text;  // for status 1
};

class UnpackorMemory : public UnpackorProgram, public testing::WithParamInterface<MemoryCase> {};

// What is held whole (the pixels of two-pass quantization, the coefficients of
// a progressive file) is weighed against the limit before anything is taken
// for it; what streams passes whatever its size.
TEST_P(UnpackorMemory, RefusedAtOnceOrConverted) {
    const Bytes plain = unpackor_test::make_jpeg(unpackor_test::jpeg_options(400, 300));
    // A small file with a huge claim: a program that trusted the header and allocated first would
    // show up in the peak memory below.
    dir.file("huge.jpg", claiming_size(plain, 20000, 20000));
    dir.file("plain.jpg", plain);
    auto progressive = unpackor_test::jpeg_options(400, 300);
    progressive.progressive = true;
    dir.file("progressive.jpg", unpackor_test::make_jpeg(progressive));
    std::vector<std::string> words{"-gif"};
    // Replaces the placeholder words by file names and passes the switches through as they are.
    for (const std::string& w : GetParam().words)
        words.push_back(w == "HUGE" ? "huge.jpg" : w == "PLAIN" ? "plain.jpg" : w == "PROGRESSIVE" ? "progressive.jpg" : w);
    words.push_back("out.gif");
    testing_support::StartedProgram started(
        program, words, testing_support::RunOptions{.directory = dir.path(), .environment = GetParam().environment});
    // The time limit catches a run that starts to work through the 20000 x 20000 picture instead
    // of refusing it.
    const ProcessResult r = started.finish(std::chrono::seconds(20));
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    if (GetParam().status == 1) {
        EXPECT_EQ(r.err, GetParam().error_text);
    }
    // Against a run on a small picture, so that what a sanitizer adds is left out.
    const ProcessResult small = run({"-gif", "in.jpg", "small.gif"});
    // The margin is 32 MB, far below the 1200 MB that the huge picture would take if its buffer
    // were allocated. It applies to refused and converted runs alike.
    EXPECT_LT(r.peak_memory_kb, small.peak_memory_kb + 32 * 1024) << "no large allocation";
}

// The estimates follow from the sizes. Two-pass quantization holds three bytes per pixel: 20000 x
// 20000 x 3 is 1200 MB, and 400 x 300 x 3 is 360 kB. The progressive file holds 128 bytes per
// block of coefficients: 50 x 38 luma and twice 25 x 19 chroma blocks make 364,800 bytes, or 365
// kB. A limit of exactly 360 kB passes the estimate, which must be over the limit to be refused,
// and fails later in the library. Where both are given, -maxmemory overrides JPEGMEM.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackorMemory,
    testing::Values(
        MemoryCase{"HugeTwoPassByDefault", {"HUGE"}, {}, 1,
                   "Picture needs about 1200 MB, over the 256 MB memory limit; see -maxmemory\n"},
        // One pass streams: nothing is held whole.
        MemoryCase{"OnePassStreams", {"-onepass", "-maxmemory", "300", "PLAIN"}, {}, 0, ""},
        MemoryCase{"TwoPassOverJpegmem", {"PLAIN"}, {"JPEGMEM=300"}, 1,
                   "Picture needs about 360 kB, over the 300 kB memory limit; see -maxmemory\n"},
        MemoryCase{"MaxmemoryRaisesJpegmem", {"-maxmemory", "1000", "PLAIN"}, {"JPEGMEM=300"}, 0, ""},
        MemoryCase{"ProgressiveCoefficients", {"-onepass", "-maxmemory", "300", "PROGRESSIVE"}, {}, 1,
                   "Picture needs about 365 kB, over the 300 kB memory limit; see -maxmemory\n"},
        MemoryCase{"ProgressiveWithinTheLimit", {"-onepass", "-maxmemory", "1000", "PROGRESSIVE"}, {}, 0, ""},
        // The estimate is the buffers alone; the library's own small ones tip it over.
        MemoryCase{"LimitMetInsideTheLibrary", {"-maxmemory", "360", "PLAIN"}, {}, 1,
                   "Picture needs more than the 360 kB memory limit; see -maxmemory\n"}),
    [](const testing::TestParamInfo<MemoryCase>& p) { return std::string(p.param.name); });

// Names and library texts reach the error stream with their control bytes
// shown: a name holding an escape sequence cannot retitle the terminal.
TEST_F(UnpackorProgram, OutsideTextIsShownNotObeyed) {
    const std::string name = "x\x1b]0;owned\x07.jpg";
    // Caret notation adds 0x40 to the control byte: escape (0x1B) becomes ^[ and bell (0x07)
    // becomes ^G. The rest of the name is printed as it is.
    const std::string shown = "x^[]0;owned^G.jpg";
    ProcessResult r = run({"-gif", name, "out.gif"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, program + ": can't open " + shown + "\n");
    // The map's name takes another path to the error stream than the input's, and argument zero
    // below a third, so each is tried.
    r = run({"-gif", "-map", name, "in.jpg", "out.gif"});
    EXPECT_EQ(r.err, program + ": can't open " + shown + "\n");
    r = testing_support::run_without_terminal(
        program, {"-x"}, testing_support::RunOptions{.directory = dir.path(), .argument0 = "up\x1b[2J"});
    EXPECT_EQ(r.err.rfind("usage: up^[[2J [switches] inputfile outputfile\n", 0), 0u) << r.err;
}

enum class Blocked { open, read, write };

struct BlockedCase {
    Blocked where;  // the open of the input FIFO, a read of it, a write of the output FIFO
    int signal;
};

class UnpackorBlocked : public UnpackorProgram, public testing::WithParamInterface<BlockedCase> {};

// Blocked on a FIFO, one signal ends the run at once with the interrupt's
// status, and nothing is left but the output the run had created.
TEST_P(UnpackorBlocked, OneSignalEndsIt) {
    const bool writing = GetParam().where == Blocked::write;
    // More than a pipe holds, in GIF form.
    if (writing) dir.file("big.jpg", unpackor_test::make_jpeg(unpackor_test::jpeg_options(800, 600)));
    // Opening a FIFO for reading blocks until some process opens it for writing. The second
    // argument is therefore false for the open case alone; in the others the program must get past
    // the open and block later.
    const testing_support::Fifo fifo(at("fifo"), GetParam().where != Blocked::open);
    const std::vector<std::string> words = writing ? std::vector<std::string>{"-gif", "big.jpg", "fifo"}
                                                   : std::vector<std::string>{"-gif", "fifo", "out.gif"};
    testing_support::StartedProgram started(program, words, testing_support::RunOptions{.directory = dir.path()});
    const ProcessResult r = testing_support::signal_and_finish(started, GetParam().signal);
    ASSERT_FALSE(r.timed_out) << "the signal was ignored";
    // The program ends by an exit of its own with status 1 and prints nothing, rather than being
    // killed by the signal.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    // Listed in sorted order, to match the sorted names found: big.jpg goes in front and out.gif
    // at the end. Blocked in the open of its input, the run has not created out.gif yet; blocked
    // in a read, it has. In the write case the FIFO itself is the output.
    std::vector<std::string> expected{"fifo", "in.jpg"};
    if (writing) expected.insert(expected.begin(), "big.jpg");
    if (GetParam().where == Blocked::read) expected.push_back("out.gif");
    EXPECT_EQ(left, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnpackorBlocked,
                         testing::Values(BlockedCase{Blocked::open, SIGTERM}, BlockedCase{Blocked::open, SIGINT},
                                         BlockedCase{Blocked::read, SIGTERM}, BlockedCase{Blocked::read, SIGINT},
                                         BlockedCase{Blocked::write, SIGTERM}, BlockedCase{Blocked::write, SIGINT}),
                         [](const testing::TestParamInfo<BlockedCase>& p) {
                             const char* where = p.param.where == Blocked::open   ? "open_"
                                                 : p.param.where == Blocked::read ? "read_"
                                                                                  : "write_";
                             return std::string(where) + (p.param.signal == SIGINT ? "interrupt" : "termination");
                         });

class UnpackorOnATerminal : public testing_support::PtySession {
protected:
    testing_support::TempDir dir;
};

// On a terminal too, a name that holds an escape sequence is shown, not obeyed.
TEST_F(UnpackorOnATerminal, ANameCannotCommandTheTerminal) {
    const std::string program = unpackor_test::program_path();
    const std::string name = (dir.path() / "x\x1b]0;owned\x07.jpg").string();
    const struct winsize size {25, 80, 0, 0};
    start(size, [&] {
        // Runs in the child. The 127 is returned if the program could not be started, and as the
        // test demands status 1, that cannot pass for the expected failure.
        testing_support::exec_program(program, {"-gif", name, (dir.path() / "out.gif").string()});
        return 127;
    });
    ASSERT_TRUE(read_until("can't open"));
    // Waited for separately, because the path of the temporary directory stands between the two
    // pieces of text.
    ASSERT_TRUE(read_until("x^[]0;owned^G.jpg"));
    // The raw bytes must not appear anywhere in what the terminal received, also not beside the
    // readable form.
    EXPECT_EQ(output.find("\x1b]0;owned"), std::string::npos);
    int wait_status = 0;
    // No key is typed in this test, so a program that waited for one would run into the time
    // limit.
    ASSERT_TRUE(reap_within(std::chrono::seconds(3), wait_status));
    EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 1);
    expect_modes_restored();
}

}  // namespace

namespace {

class UnpackorStreamText : public testing_support::PtySession {};

// A complaint about the command line stays on the user's screen after the run.
TEST_F(UnpackorStreamText, ACommandLineComplaintStaysAfterTheEnd) {
    const std::string program = unpackor_test::program_path();
    const struct winsize size {25, 80, 0, 0};
    start(size, [&] {
        testing_support::exec_program(program, {"-bogus"});
        return 127;
    });
    int wait_status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(3), wait_status));
    EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 1);
    // Text drawn on the alternate screen vanishes when the program ends, so the usage text has to
    // be on the normal screen to pass.
    expect_left_on_the_screen("usage: " + program + " [switches] inputfile outputfile\nSwitches (names may be abbreviated):\n");
    expect_modes_restored();
}

}  // namespace

namespace {

class UnpackorTraceOnATerminal : public testing_support::PtySession {
protected:
    testing_support::TempDir dir;
};

// The comment printout of -verbose comes while the trace's windows hold the
// screen; it reaches the user's screen once the terminal is given back.
TEST_F(UnpackorTraceOnATerminal, TheCommentPrintoutStaysAfterTheEnd) {
    unpackor_test::JpegOptions options = unpackor_test::jpeg_options(16, 16);
    // Thirteen bytes: 5 + 2 + 6. The length printed counts the CR LF pair as two, though it comes
    // out as a single line break.
    options.comments = {"first\r\nsecond"};
    const fs::path jpg = dir.file("in.jpg", unpackor_test::make_jpeg(options));
    const std::string program = unpackor_test::program_path();
    const struct winsize size {25, 80, 0, 0};
    start(size, [&] {
        testing_support::exec_program(program, {"-verbose", "-gif", jpg.string(), (dir.path() / "o.gif").string()});
        return 127;
    });
    // The sequence switches to the alternate screen. Seeing it first makes sure that the windows
    // really are in use before keys are typed.
    ASSERT_TRUE(read_until("\x1b[?1049h")) << "a trace window takes the screen";
    int wait_status = 0;
    // Each trace line is a window that waits for a key.
    bool ended = false;
    // The number of windows is not fixed here: a key is sent, then up to 50 ms are given for the
    // program to end. A hundred rounds bound the wait at about five seconds.
    for (int i = 0; i < 100 && !ended; ++i) {
        type(" ");
        ended = reap_within(std::chrono::milliseconds(50), wait_status);
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
    expect_left_on_the_screen("Comment, length 13:\nfirst\nsecond\n");
    expect_modes_restored();
}

}  // namespace

namespace {

class UnpackorOnASmallTerminal : public testing_support::PtySession {
protected:
    testing_support::TempDir dir;
};

// Too small for the screen: the trace's windows are lines, no key is awaited,
// the screen is never taken, and the picture is made.
TEST_F(UnpackorOnASmallTerminal, AConversionRunsWithItsWindowsAsLines) {
    unpackor_test::JpegOptions options = unpackor_test::jpeg_options(16, 16);
    options.comments = {"kept"};
    const fs::path jpg = dir.file("in.jpg", unpackor_test::make_jpeg(options));
    const fs::path gif = dir.path() / "o.gif";
    const std::string program = unpackor_test::program_path();
    // 20 rows by 60 columns, against the 25 by 80 of the other terminal tests; this alone makes
    // the program fall back to lines.
    const struct winsize size {20, 60, 0, 0};
    start(size, [&] {
        testing_support::exec_program(program, {"-verbose", "-gif", jpg.string(), gif.string()});
        return 127;
    });
    int wait_status = 0;
    // Nothing is typed, in contrast to the test with windows, so a single window awaiting a key
    // would use up the five seconds.
    ASSERT_TRUE(reap_within(std::chrono::seconds(5), wait_status)) << "a window waits for a key";
    EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
    expect_left_on_the_screen("Comment, length 4:\nkept\n");
    // A line of the trace, not of the comment printout: it shows that the windows' text itself was
    // written out.
    expect_left_on_the_screen("End Of Image\n");
    EXPECT_EQ(output.find("\x1b[?1049h"), std::string::npos) << "the screen was taken";
    EXPECT_GT(fs::file_size(gif), 0u);
    expect_modes_restored();
}

}  // namespace
