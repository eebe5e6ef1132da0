// The viewer's arguments: picture, delay and the options in their places.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/dos/dos_faults.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/file_contents.h"
#include "viewer/viewer_settings.h"

namespace lumarex {

// Every field, for a failed comparison.
void PrintTo(const ViewRequest& r, std::ostream* os) {
    *os << "{\"" << r.picture << "\", delay " << r.delay_seconds << ", fade " << r.fade << ", stay " << r.stay
        << ", key ends " << r.key_ends << "}";
}

}  // namespace lumarex

namespace {

// One command line and the request expected from it. The expected picture is taken from args[0]
// unchanged, so a case needs at least that one argument.
struct LineCase {
    std::vector<std::string_view> args;
    uint16_t delay;
    bool fade;
    bool stay;
    // Last and defaulted, so that cases without /skip can end after stay.
    bool key_ends = false;
};

class CommandLineTest : public testing::TestWithParam<LineCase> {};

// Compares the whole request at once, so an option that wrongly sets another field fails too. The
// PrintTo above then shows both sides field by field.
TEST_P(CommandLineTest, ReadsDelayAndOptions) {
    const LineCase& c = GetParam();
    const lumarex::ViewRequest request = lumarex::parse_command_line(c.args);
    EXPECT_EQ(request, (lumarex::ViewRequest{std::string(c.args[0]), c.delay, c.fade, c.stay, c.key_ends}));
}

// The place of an option matters. /stay counts right after the name, but not after a delay of 10.
// /fade counts there too, or after a nonzero delay: "10 /fade" fades, "0 /fade" and "-5 /fade" do
// not. Numbers are read up to the first other character, so "12x" gives 12. The large values catch
// a cut to 16 bits: -65531 would turn into 5 and 70000 into 4464. A lone "/skip" is the picture's
// name, not an option.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    testing::Values(LineCase{{"A.GIF"}, 0, false, false}, LineCase{{"A.GIF", "/fade"}, 0, true, false},
                    LineCase{{"A.GIF", "/FaDe"}, 0, true, false}, LineCase{{"A.GIF", "10"}, 10, false, false},
                    LineCase{{"A.GIF", "10", "/fade"}, 10, true, false},
                    LineCase{{"LOGO.IMG", "5", "/FADE"}, 5, true, false},
                    LineCase{{"A.GIF", "0", "/fade"}, 0, false, false},
                    LineCase{{"A.GIF", "/fade", "/fade"}, 0, true, false},
                    LineCase{{"A.GIF", "10", "/stay"}, 10, false, false},
                    LineCase{{"A.GIF", "/stay"}, 0, false, true}, LineCase{{"A.GIF", "/STAY"}, 0, false, true},
                    LineCase{{"A.GIF", "abc"}, 0, false, false}, LineCase{{"A.GIF", "12x"}, 12, false, false},
                    LineCase{{"A.GIF", "5x"}, 5, false, false}, LineCase{{"A.GIF", " +7"}, 7, false, false},
                    LineCase{{"A.GIF", ""}, 0, false, false}, LineCase{{"A.GIF", "-"}, 0, false, false},
                    // Negative and out-of-range numbers wait no time at all instead of hours.
                    LineCase{{"A.GIF", "-5"}, 0, false, false}, LineCase{{"A.GIF", "-5", "/fade"}, 0, false, false},
                    LineCase{{"A.GIF", "-65531"}, 0, false, false}, LineCase{{"A.GIF", "65535"}, 65535, false, false},
                    LineCase{{"A.GIF", "65536"}, 0, false, false}, LineCase{{"A.GIF", "70000"}, 0, false, false},
                    LineCase{{"A.GIF", "99999999999999999999"}, 0, false, false},
                    // /skip in any place after the name, beside what the others mean.
                    LineCase{{"LOGO.IMG", "5", "/fade", "/skip"}, 5, true, false, true},
                    LineCase{{"A.GIF", "/SKIP"}, 0, false, false, true},
                    LineCase{{"A.GIF", "/stay", "/Skip"}, 0, false, true, true},
                    LineCase{{"A.GIF", "10", "/skip", "/fade"}, 10, false, false, true},
                    LineCase{{"/skip"}, 0, false, false, false}, LineCase{{"A.GIF", "/skipped"}, 0, false, false}));

// The adapter choice written again over a file the user gave a mode and a
// second link: both stay, and a failure at any write leaves the old choice or
// the new, never a part of one.
TEST(ViewerSettingsFile, IsReplacedWholeAndKeepsItsModeAndLinks) {
    namespace fs = std::filesystem;
    int failures = 0;
    // Round 0 runs without a fault; rounds 1 to 3 fail the write call of that number. A save with
    // fewer writes than n still succeeds, so the checks go by the returned result and not by n.
    for (int n = 0; n <= 3; ++n) {
        SCOPED_TRACE("write fault at call " + std::to_string(n));
        testing_support::TempDir disk;
        disk.dir("BIN");
        // Longer than the new "259", so a tail left from the old text would show in the
        // comparison.
        const fs::path settings = disk.file("BIN/LUMAREX.CFG", "junk of an older version");
        // Outside BIN, so the listing of BIN at the end holds the settings file alone.
        const fs::path link = disk.path() / "LUMAREX.LNK";
        fs::create_hard_link(settings, link);
        ASSERT_EQ(::chmod(settings.c_str(), 0600), 0);
        struct stat before {};
        ASSERT_EQ(::stat(settings.c_str(), &before), 0);
        dos_testing::boot_on(disk);
        if (n > 0) pc::dos::inject_file_fault(pc::dos::FileFault::write, n, ENOSPC);
        const bool written = lumarex::write_settings("C:\\BIN\\LUMAREX.CFG", 259);
        // A fault that was not reached must not carry over into the next round.
        pc::dos::clear_file_faults();
        if (!written) ++failures;
        struct stat after {};
        ASSERT_EQ(::stat(settings.c_str(), &after), 0);
        EXPECT_EQ(testing_support::file_contents(settings), written ? "259" : "junk of an older version");
        EXPECT_EQ(testing_support::file_contents(link), testing_support::file_contents(settings));
        // The same inode shows the file was rewritten in place; a new file renamed over it would
        // leave the link with the old text.
        EXPECT_EQ(after.st_ino, before.st_ino);
        // The mask drops the file type bits and keeps the permissions.
        EXPECT_EQ(after.st_mode & 07777, 0600u);
        // No helper file may stay behind, whether the write succeeded or failed.
        EXPECT_EQ(testing_support::file_names_in(disk.path() / "BIN"), std::vector<std::string>{"LUMAREX.CFG"});
    }
    // Without one failed write the rounds would have shown nothing about keeping the old choice.
    EXPECT_GT(failures, 0);
}

}  // namespace
