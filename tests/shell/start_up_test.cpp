// The checks at start-up and what the shell leaves behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>


#include "platform/console.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_paths.h"
#include "platform/hardware/text_screen.h"
#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "tests/support/file_contents.h"
#include "tests/support/open_files.h"
#include "tests/support/stopped_rewrite.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

// A program directory of its own: the shell's data files and a stand-in executable.
fs::path private_program_dir(TempDir& dir, bool with_messages = true) {
    // Everything a test's shell reads or leaves beside itself ends up in this one directory, which
    // goes away with the TempDir. Tests that start two machines pass the same path twice so that
    // the second finds what the first left.
    auto bin = dir.dir("bin");
    // Without the messages the shell gets as far as its message-file error screen and ends with
    // status 1, which two tests below rely on.
    if (with_messages)
        for (const char* f : {"PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"})
            fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, bin / f);
    // An empty file is enough, since run_shell runs the shell inside the test process and the path
    // only tells it where its program directory is. The name still shows up in the directory
    // listings compared below.
    dir.file("bin/pictra");
    return bin;
}

}  // namespace

// The base class sets the store form in the environment while the fixture is constructed, so it is
// in place before a test body creates its HeadlessPc. A machine built earlier than that, say in a
// static, would miss it.
class StartUp : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, StartUp, shell_test::store_forms(), shell_test::store_form_name);

// The refusal goes to standard output, not to the emulated screen, so the output is captured
// around the run. No key is scripted because the shell is expected to end before it asks for one.
TEST_P(StartUp, MonochromeScreenIsRefused) {
    TempDir dir;
    HeadlessPc machine("video=mono", dir.path());
    testing::internal::CaptureStdout();
    int status = run_shell();
    EXPECT_EQ(status, 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Pictra 3.10 requires color"), std::string::npos);
}

// The steps are queued before run_shell and carried out in order while it runs. The first check
// therefore sees the screen as it stands before any key arrives, and the second sees it after the
// notice has been dismissed.
TEST_P(StartUp, WindowsNoticeComesFirstThenThePanel) {
    TempDir dir;
    dir.file("A.GIF");
    HeadlessPc machine("windows=on", dir.path());
    machine.input().check([] {
        EXPECT_EQ(char_at(3, 4), ' ');  // no panel yet
        EXPECT_NE(row_text(12), std::string(80, ' '));
    });
    machine.input().key('x').check([] { EXPECT_EQ(name_at(3, 4), "A.GIF"); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

TEST_P(StartUp, MissingMessageFileEndsWithItsErrorScreen) {
    TempDir dir;
    auto bin = private_program_dir(dir, false);
    HeadlessPc machine("", dir.path(), bin / "pictra");
    machine.input().check([] {
        // An ASSERT inside the lambda leaves only the lambda, so the shell still receives the keys
        // that follow and the run can end.
        auto x = row_text(11).find("Unable to open message file");
        ASSERT_NE(x, std::string::npos);
        // find counts from 0 and screen columns from 1, hence the + 1: text found at offset 20
        // starts in column 21.
        EXPECT_EQ(attr_at(static_cast<int>(x) + 1, 11), color::attribute(color::yellow, color::black));
        // The mask keeps the upper half of the attribute byte, which holds the background, so the
        // check doesn't depend on the foreground colour.
        EXPECT_EQ(attr_at(1, 1) & 0xF0, 0x00);  // the screen was cleared to black
        EXPECT_NE(row_text(12).find("Reason: No such file or directory"), std::string::npos);
    });
    // The error screen waits for a key before the shell ends, so one must be scripted.
    machine.input().key('x');
    EXPECT_EQ(run_shell(), 1);
}

// The swap files are the run's own and have no names: they show only as files
// the run holds open in the program directory, and nothing is left of them.
TEST(StartUpWithSwapFiles, SwapFilesLiveBesideTheProgramForTheRun) {
    TempDir dir;
    auto bin = private_program_dir(dir);
    // The listing is taken before the machine starts, giving both later comparisons the untouched
    // directory to compare with.
    const auto program_files = testing_support::file_names_in(bin);
    HeadlessPc machine("ems=off", dir.path(), bin / "pictra");
    machine.input().check([&] {
        // The shell runs in this very process, so its open files are found under getpid().
        EXPECT_EQ(testing_support::files_open_in(getpid(), bin), 4);
        EXPECT_EQ(testing_support::file_names_in(bin), program_files);
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    // The machine still exists here, so the files must have been closed by the shell's own ending
    // and not by the machine's destructor.
    EXPECT_EQ(testing_support::files_open_in(getpid(), bin), 0);
    EXPECT_EQ(testing_support::file_names_in(bin), program_files);
}

// The message file is missing here, and the error screen already finds four swap files open: the
// store is set up before the messages are opened, so this early exit has to release it too.
TEST(StartUpWithSwapFiles, AnEarlyEndStillRemovesTheSwapFiles) {
    TempDir dir;
    auto bin = private_program_dir(dir, false);
    const auto program_files = testing_support::file_names_in(bin);
    HeadlessPc machine("ems=off", dir.path(), bin / "pictra");
    machine.input().check([&] {
        EXPECT_EQ(testing_support::files_open_in(getpid(), bin), 4);
        EXPECT_NE(row_text(11).find("Unable to open message file"), std::string::npos);
    });
    machine.input().key('x');
    EXPECT_EQ(run_shell(), 1);
    EXPECT_EQ(testing_support::files_open_in(getpid(), bin), 0);
    EXPECT_EQ(testing_support::file_names_in(bin), program_files);
}

TEST(StartUpWithSwapFiles, SwapFilesThatCannotBeMadeEndTheShell) {
    TempDir dir;
    auto bin = private_program_dir(dir);
    {
        // The inner block destroys the machine before the captured output is read, so whatever is
        // printed up to its teardown is included.
        HeadlessPc machine("ems=off", dir.path(), bin / "pictra");
        // A full disk at the third swap file.
        pc::dos::inject_file_fault(pc::dos::FileFault::open_for_writing, 3, ENOSPC);
        testing::internal::CaptureStdout();
        EXPECT_EQ(run_shell(), 1);
        // The fault is set through free functions and not through the machine, so it is cleared by
        // hand to keep it from reaching a later test in the same process.
        pc::dos::clear_file_faults();
    }
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unable to use EMS or virtual memory"), std::string::npos);
}

// EMS is present here but too small, unlike ems=off. The four open files show that the shell took
// the other store, and status 0 that it carried on normally.
TEST(StartUpWithSwapFiles, TooFewEmsPagesFallBackToSwapFiles) {
    TempDir dir;
    auto bin = private_program_dir(dir);
    HeadlessPc machine("emspages=8", dir.path(), bin / "pictra");
    machine.input().check([&] { EXPECT_EQ(testing_support::files_open_in(getpid(), bin), 4); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

TEST_P(StartUp, QuitClearsTheScreenInTheStartUpAttribute) {
    TempDir dir;
    HeadlessPc machine("", dir.path());
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    // Three rows by three columns give nine sample cells: the corners, the middles of the edges
    // and a cell near the centre.
    for (int y : {1, 12, 25})
        for (int x : {1, 40, 80}) {
            EXPECT_EQ(char_at(x, y), ' ');
            EXPECT_EQ(attr_at(x, y), pc::text_info().normal_attribute);
        }
}

// One machine profile and whether the notice is expected under it.
struct NoticeCase {
    const char* profile;
    bool shown;
};

// Each parameter is a pair of a NoticeCase and a store form; test_case() returns the first, and
// the base class applies the second.
class DosSevenNotice : public shell_test::StoreFormsOf<NoticeCase> {};

TEST_P(DosSevenNotice, ShowsOnlyOnDosSevenPointZeroWithAnOemNumber) {
    TempDir dir;
    dir.file("A.GIF");
    HeadlessPc machine(test_case().profile, dir.path());
    bool shown = test_case().shown;
    machine.input().check([shown] {
        // The notice stands before the panel is painted.
        EXPECT_EQ(name_at(3, 4) != "A.GIF", shown);
    });
    // The extra key is sent only when a notice is there to take it; otherwise it would reach the
    // panel as an ordinary keystroke.
    if (shown) machine.input().key('x').check([] { EXPECT_EQ(name_at(3, 4), "A.GIF"); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// Four cases in two forms make eight tests. Only the first case expects the notice; each of the
// others changes one key of it, the OEM number or the DOS version.
INSTANTIATE_TEST_SUITE_P(Versions, DosSevenNotice,
                         ::testing::Combine(::testing::Values(NoticeCase{"dos=7.0,oem=1", true},
                                                              NoticeCase{"dos=7.0,oem=0", false},
                                                              NoticeCase{"dos=7.10,oem=1", false},
                                                              NoticeCase{"dos=6.22,oem=1", false}),
                                            shell_test::store_forms()),
                         [](const ::testing::TestParamInfo<std::tuple<NoticeCase, const char*>>& p) {
                             // Combine varies its last parameter fastest, so neighbouring indices
                             // share a case: index 5 gives 5 / 2 = 2 and becomes case2_swap_files.
                             // The divisor must match the number of store forms. The profile
                             // itself can't serve as a name, because test names allow no dots,
                             // commas or equals signs.
                             return "case" + std::to_string(p.index / 2) + "_" +
                                    shell_test::form_name(std::get<1>(p.param));
                         });

// Both machines get the same program directory, since a default one would be fresh for each and
// the notice would come again. The blocks end the first machine before the second starts.
TEST_P(StartUp, DosSevenNoticeIsShownOncePerInstallation) {
    TempDir dir;
    dir.file("A.GIF");
    auto bin = private_program_dir(dir);
    {
        HeadlessPc machine("dos=7.0,oem=1", dir.path(), bin / "pictra");
        machine.input().check([] { EXPECT_NE(name_at(3, 4), "A.GIF"); });
        machine.input().key('x').key(key::f3);
        EXPECT_EQ(run_shell(), 0);
    }
    // This has to be an ASSERT, as file_size throws when the file is missing.
    ASSERT_TRUE(fs::exists(bin / "PICTRA.CFG"));
    EXPECT_EQ(fs::file_size(bin / "PICTRA.CFG"), 21u);
    {
        HeadlessPc machine("dos=7.0,oem=1", dir.path(), bin / "pictra");
        machine.input().check([] { EXPECT_EQ(name_at(3, 4), "A.GIF"); });
        machine.input().key(key::f3);
        EXPECT_EQ(run_shell(), 0);
    }
}

TEST_P(StartUp, SettingsFileColoursThePanelAndAltCRepaintsInTheNewOnes) {
    TempDir dir;
    dir.file("A.GIF");
    auto bin = private_program_dir(dir);
    // directory 10, command 7, highlight 10, panel background 3 (cyan), the rest defaults.
    const unsigned char cfg[21] = {10, 0, 7, 0, 10, 0, 3, 0, 7, 0, 7, 0, 0, 0, 15, 0, 0, 0, 0, 0, '5'};
    // The length is passed explicitly because the data contains zero bytes; built from the pointer
    // alone, the string would end after the first byte.
    dir.file("bin/PICTRA.CFG", std::string(reinterpret_cast<const char*>(cfg), sizeof cfg));
    HeadlessPc machine("", dir.path(), bin / "pictra");
    machine.input().check([] {
        EXPECT_EQ(attr_at(3, 4), color::attribute(color::light_gray, color::cyan));  // grey on cyan
        EXPECT_EQ(attr_at(1, 12), color::attribute(color::white, color::cyan));
    });
    // Alt+C; Enter ends the colours, then three Enters keep the options; the main
    // screen is painted again and the settings are saved.
    machine.input().key(key::alt_c).key(key::enter).key(key::enter).key(key::enter).key(key::enter).check([&] {
        EXPECT_EQ(fs::file_size(bin / "PICTRA.CFG"), 21u);
        EXPECT_EQ(text_at(3, 23, 5), "ENTER");
        EXPECT_EQ(attr_at(3, 4), color::attribute(color::light_gray, color::cyan));
        // Where the dialog stood, the panel is back.
        EXPECT_EQ(char_at(40, 10), ' ');
        EXPECT_EQ(attr_at(40, 10), color::attribute(color::light_gray, color::cyan));
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// Copies a cut-short save kept, and an IMAGE.TMP of an earlier version, are told
// about once the screen is up; each notice waits for a key and nothing is removed.
TEST_P(StartUp, KeptCopiesOfEarlierRunsAreToldAboutAndKept) {
    TempDir dir;
    dir.file("A.GIF");
    auto bin = private_program_dir(dir);
    const std::string original = (dir.path() / "A.GIF").string();
    // The copy and its .WHO file share the same stem, and the .WHO file holds the path of the
    // picture the copy belongs to. That is how the first notice can name A.GIF.
    dir.file("bin/.PICTRA-00000000000000AB.BAK", "the picture as it was");
    dir.file("bin/.PICTRA-00000000000000AB.WHO", original);
    dir.file("bin/IMAGE.TMP", "older backup");
    HeadlessPc machine("", dir.path(), bin / "pictra");
    // The lambdas fill these by reference while the shell runs, and they are compared after it
    // ends, so they must be declared outside.
    std::string first, second;
    machine.input()
        .check([&] {
            EXPECT_EQ(name_at(3, 4), "A.GIF");  // the panel is up beneath
            // The bar marks where one row ends, so a searched text can't match across the two
            // rows.
            first = row_text(11) + "|" + row_text(12);
            auto x = row_text(11).find("A save");
            ASSERT_NE(x, std::string::npos);
            EXPECT_EQ(attr_at(static_cast<int>(x) + 1, 11), color::attribute(color::yellow, color::black));
        })
        .key('x')
        .check([&] { second = row_text(11) + "|" + row_text(12); })
        .key('x')
        .check([] { EXPECT_FALSE(screen_shows("has been kept")); })
        .key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_NE(first.find("A save that was cut short left a copy of"), std::string::npos) << first;
    EXPECT_NE(first.find("A.GIF"), std::string::npos) << first;
    EXPECT_NE(first.find(".PICTRA-00000000000000AB.BAK; it has been kept"), std::string::npos) << first;
    EXPECT_NE(second.find("IMAGE.TMP in the program directory may hold an earlier picture"), std::string::npos)
        << second;
    // Different first and last positions mean that the name occurs twice, once in the message and
    // once in the path below it.
    EXPECT_NE(second.find("IMAGE.TMP"), second.rfind("IMAGE.TMP")) << "its host path below: " << second;
    // The list is sorted by byte value: dot files, then capitals, then lower case. It also shows
    // that a run ended with F3 alone writes no PICTRA.CFG.
    EXPECT_EQ(file_names_in(bin), (std::vector<std::string>{".PICTRA-00000000000000AB.BAK",
                                                             ".PICTRA-00000000000000AB.WHO", "IMAGE.TMP",
                                                             "PICTRA.HLI", "PICTRA.HLP", "PICTRA.MSG", "pictra"}));
}

// A copy whose writer still runs is none of this run's business.
TEST_P(StartUp, ACopyAnotherRunIsStillWritingIsNotToldAbout) {
    TempDir dir;
    auto bin = private_program_dir(dir);
    const auto copy = dir.file("bin/.PICTRA-00000000000000CD.BAK", "being written");
    dir.file("bin/.PICTRA-00000000000000CD.WHO", "/somewhere/P.GIF");
    // The test plays the other writer. A flock lock belongs to the open file description, so it
    // also conflicts with a separate open of the copy in this same process. It is held until
    // run_shell has returned.
    int fd = ::open(copy.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    HeadlessPc machine("", dir.path(), bin / "pictra");
    machine.input().check([] { EXPECT_FALSE(screen_shows("cut short")); }).key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    ::close(fd);
    EXPECT_TRUE(fs::exists(copy));
}

// A save that a kill cut short while it rewrote a hard-linked picture in place:
// the next start puts the picture back from its copy by itself, says so over the
// panel, and removes the copy.
TEST_P(StartUp, APictureAKillLeftHalfWrittenIsPutBackAndTheUserTold) {
    TempDir dir;
    const std::string old_bytes = pattern_bytes(600 * 1024, 'a');
    const std::string new_bytes = pattern_bytes(700 * 1024, 'A');
    const fs::path picture = dir.file("A.GIF", old_bytes);
    // The second name makes it visible whether the picture's own data was rewritten or the file
    // was replaced.
    fs::create_hard_link(picture, dir.path() / "LINK.GIF");
    auto bin = private_program_dir(dir);
    HeadlessPc machine("", dir.path(), bin / "pictra");
    const std::optional<std::string> target = pc::dos::dos_path(fs::canonical(picture).string());
    ASSERT_TRUE(target);
    const pid_t child = stopped_mid_rewrite(*target, picture, old_bytes, new_bytes);
    ASSERT_GT(child, 0) << "no stop fell in the middle of the rewrite";
    // SIGKILL can't be caught, so the child gets no chance to tidy up or finish the save.
    signal_and_wait(child, SIGKILL);
    // Unless the picture is really damaged at this point, finding the old bytes at the end would
    // prove nothing.
    ASSERT_NE(file_contents(picture), old_bytes);
    std::string notice;
    machine.input()
        .check([&] {
            EXPECT_EQ(name_at(3, 4), "A.GIF");  // the panel is up beneath
            notice = row_text(11) + "|" + row_text(12);
        })
        .key('x')
        .check([] { EXPECT_FALSE(screen_shows("cut short")); })
        .key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    // The notice is matched in pieces because the path between them lies in a temporary directory
    // whose name varies.
    EXPECT_NE(notice.find("A save of "), std::string::npos) << notice;
    EXPECT_NE(notice.find("A.GIF was cut short;"), std::string::npos) << notice;
    EXPECT_NE(notice.find("it was left half-written and has been put back as it was before."), std::string::npos)
        << notice;
    EXPECT_EQ(file_contents(picture), old_bytes);
    // Had the picture been restored by putting a new file under its name, this link would still
    // show the half-written data.
    EXPECT_EQ(file_contents(dir.path() / "LINK.GIF"), old_bytes);
    EXPECT_EQ(file_names_in(bin), (std::vector<std::string>{"PICTRA.HLI", "PICTRA.HLP", "PICTRA.MSG", "pictra"}));
}

namespace {

// The logo is the viewer's, started with /skip so that a key ends it at once
// and is the viewer's; logo=off starts nothing for it, and the panel comes all
// the same.
TEST(LogoAtStart, TheViewerWithSkipOrWithLogoOffNothing) {
    // Each pass has its own TempDir, so a log from the first can't be mistaken for one of the
    // second.
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off ? "logo=off" : "default");
        TempDir dir;
        dir.file("A.GIF");
        auto bin = private_program_dir(dir);
        const fs::path log = bin / "viewer.log";
        const fs::path viewer = dir.file("bin/lumarex", "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + log.string() + "'\n");
        // Without the execute permission the script couldn't be started as a program.
        fs::permissions(viewer, fs::perms(0755));
        HeadlessPc machine(off ? "logo=off" : "", dir.path(), bin / "pictra");
        machine.input().check([] { EXPECT_EQ(name_at(3, 4), "A.GIF"); }).key(key::f3);
        EXPECT_EQ(run_shell(), 0);
        if (off) {
            EXPECT_FALSE(fs::exists(log));
        } else {
            const std::string started = file_contents(log);
            // Only the end is compared, since the first argument begins with a directory that the
            // test doesn't fix.
            EXPECT_TRUE(started.ends_with("\\LOGO.IMG|5|/fade|/skip|")) << started;
        }
    }
}

}  // namespace
