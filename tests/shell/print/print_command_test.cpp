// P through the whole shell: the print menu, the picture check, the disk print
// and the printer print, with the printer ports mapped to host files so that
// what the printer received can be read back byte by byte.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_faults.h"
#include "platform/hardware/text_screen.h"
#include "shell/panel/notices.h"
#include "shell/print/print_commands.h"
#include "shell/shell.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/jpeg_library.h"
#include "tests/shell/printer_fixtures.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace printer_fixtures;
using gif_fixtures::comment_extension;
using gif_fixtures::header;
using gif_fixtures::image;
using gif_fixtures::trailer;
using shell_test::screen_cells;
namespace fs = std::filesystem;

namespace {

// Drives the P command with scripted keys and clicks and compares the screen, the port file and
// the directories with what should be there afterwards. A test on this fixture puts its files
// down, calls boot() and queues keys and checks through input(); the script runs in finish(), so
// locals captured by a check must live until then. Tests that boot in a loop end each round with
// machine.reset(). The notice and kill tests build their own machine: one draws straight onto a
// shell, the other forks so that the signal ends a child and not the test run.
class PrintCommand : public PrinterTest {};

// ---- the menu ----

TEST_F(PrintCommand, TheMenuAsDrawnAndItsClickRegions) {
    files.dir.file("pics/HELLO.GIF", hello_gif);
    boot();
    Screen before{};
    // The first check keeps the screen from before P; the expected menu is then drawn over that
    // copy, so a stray change anywhere else on the screen fails too.
    input().check([&] { before = screen_cells(); }).key('p').check([&] {
        const std::string menu = get_message(msg::print_menu);
        // Half the menu's length sets the width of the box: with h = 22 it runs from column 37 -
        // 22 = 15 to 41 + 22 = 63, the two corners checked below.
        const int h = static_cast<int>(menu.size()) / 2;
        // A failed ASSERT leaves just this lambda; the rest of the script still runs.
        ASSERT_EQ(h, 22);
        expect_same_screen(screen_cells(), drawn_over(before, [&] {
                               draw_box(37 - h, 11, 41 + h, 13, color::raised, color::light_gray, 2);
                               put_text_at(-1, 12, menu, color::black, color::light_gray);
                               put_text_at(42, 12, "<D>", color::white, color::light_gray);
                               put_text_at(52, 12, "<P>", color::white, color::light_gray);
                           }));
        // Independently of the primitives: the raised frame and the labels.
        EXPECT_EQ(char_at(15, 11), 0xDA);
        EXPECT_EQ(attr_at(15, 11), popup(color::black));
        EXPECT_EQ(char_at(63, 13), 0xD9);
        EXPECT_EQ(attr_at(63, 13), popup(color::white));
        expect_text(42, 12, "<D>", popup(color::white));
        expect_text(52, 12, "<P>", popup(color::white));
        expect_text(45, 12, "isk or ", popup(color::black));
    });
    // Outside the labels a click does nothing; on them it chooses.
    input().click(40, 11).click(44, 11).click(47, 11).check([] { EXPECT_TRUE(screen_shows("<D>isk or <P>rinter?")); });
    // Clicks count cells from 0, the text helpers from 1. The <D> drawn at columns 42 to 44 of row
    // 12 is hit by clicks at 41 to 43 of row 11, so 40 and 44 miss it and 43 is its last cell. The
    // <P> at 52 to 54 is hit from 51 to 53 in the same way.
    input().click(43, 11).check([] { EXPECT_TRUE(screen_shows("Name of the text file")); }).key(key::escape);
    // No printer list here: the printer print stops at its notice.
    const auto list_missing = [] { EXPECT_TRUE(screen_shows("Cannot open PICTRA.GPD")); };
    input().key('p').click(51, 11).check(list_missing).key(' ');
    input().key('p').click(53, 11).check(list_missing).key(' ');
    input().key('p').click(41, 11).check([] { EXPECT_TRUE(screen_shows("Name of the text file")); }).key(key::escape);
    // Four choices were made and left again by now; nothing of the menu, the prompt or the notice
    // may remain.
    input().check([&] { expect_same_screen(screen_cells(), before); });
    finish();
}

TEST_F(PrintCommand, EscInTheMenuChangesNothingAndF1ShowsItsHelp) {
    files.dir.file("pics/HELLO.GIF", hello_gif);
    one_printer({{"Draft", "\x1b\x4d"}});
    boot();
    Screen before{};
    input().check([&] { before = screen_cells(); }).key('p').key(key::f1).check([] {
        EXPECT_TRUE(screen_shows("Printing a comment"));
    });
    // The key that closes the help must not count as an answer: the menu has to be up again.
    input().key(' ').check([] { EXPECT_TRUE(screen_shows("<D>isk or <P>rinter?")); });
    // The x comes before Esc to show that a key which is no answer has no effect.
    input().key('x').key(key::escape).check([&] { expect_same_screen(screen_cells(), before); });
    finish();
    // Opening the menu alone must neither open the port nor store a printer choice.
    EXPECT_FALSE(fs::exists(files.lpt1));
    EXPECT_FALSE(fs::exists(program_dir / "DEFAULT.GPD"));
}

// ---- the picture check ----

TEST_F(PrintCommand, OnADirectoryBothChoicesGiveTheDirectoryNotice) {
    files.dir.dir("pics/SUB");
    one_printer({{"Draft", "\x1b\x4d"}});
    boot();
    // The checks run while the shell runs, after this loop.
    std::array<Screen, 2> before{};
    for (int choice : {'d', 'p'}) {
        // A reference to an array element, so the queued checks still have a valid Screen when
        // they run; a Screen declared inside the loop would be gone by then.
        Screen& shown = before[choice == 'd' ? 0 : 1];
        input().check([&] { shown = screen_cells(); }).key('p').check([] {
            EXPECT_TRUE(screen_shows("<D>isk or <P>rinter?"));
        });
        input().key(choice).check([] {
            const std::string notice = format_message(msg::not_a_picture, {"SUB"});
            EXPECT_EQ(centred_text(11, notice), notice);
            EXPECT_EQ(centred_text(12, "Press any key to continue"), "Press any key to continue");
        });
        input().key(' ').check([&] { expect_same_screen(screen_cells(), shown); });
    }
    finish();
    EXPECT_FALSE(fs::exists(files.lpt1));
    EXPECT_FALSE(fs::exists(program_dir / "DEFAULT.GPD"));
    // The list is exact, so a text file made by the refused disk print would show up here.
    EXPECT_EQ(file_names_in(files.pics), std::vector<std::string>{"SUB"});
}

TEST_F(PrintCommand, AGif87aIsOfferedANewCommentAndNothingIsPrinted) {
    // Comment extensions came with GIF89a, so a GIF87a picture is what brings up the offer.
    const std::string old = header("GIF87a") + image() + trailer;
    const fs::path picture = files.dir.file("pics/OLD.GIF", old);
    boot();
    one_printer({{"Draft", "\x1b\x4d"}});
    // Declared outside the loop because the queued checks refer to it during finish().
    const auto expect_comment_written = [&] {
        const std::string now = file_contents(picture);
        EXPECT_EQ(now.substr(0, 6), "GIF89a");
        // The length 6 is given because the block ends in a zero byte, which would otherwise be
        // dropped from the string. 21 FE opens a comment extension, 02 counts the bytes of "Hi"
        // and 00 closes it.
        EXPECT_NE(now.find(std::string("\x21\xFE\x02Hi\x00", 6)), std::string::npos);
    };
    for (int choice : {'d', 'p'}) {
        input().key('p').key(choice).check([] {
            const std::string first = format_message(msg::cannot_hold_comment, {"OLD.GIF"});
            EXPECT_EQ(centred_text(11, first), first);
            std::string second = get_message(msg::new_comment_question);
            second.erase(second.find_last_not_of(' ') + 1);  // its blanks give way to the answers
            // The column comes from the message with its blanks, because it is centred at full
            // length; only the comparison uses the trimmed text.
            EXPECT_EQ(text_at(centred_column(get_message(msg::new_comment_question)), 12, static_cast<int>(second.size())),
                      second);
            EXPECT_EQ(char_at(12, 10), 0xDA);
            EXPECT_EQ(char_at(67, 13), 0xD9);
            expect_text(53, 12, "<Y>", popup(color::white));
            expect_text(62, 12, "<N>", popup(color::white));
        });
        // N leaves the picture alone; Y opens the editor, whose save writes it.
        input().key('n').check([&] { EXPECT_EQ(file_contents(picture), old); });
        input().key('p').key(choice).key('y').keys("Hi").key(key::alt_q).check([&] {
            expect_comment_written();
            // Puts the GIF87a bytes back, so the second round gets the offer again and its N check
            // can compare with old. The stream is a temporary and is closed at the end of this
            // statement, before the script goes on.
            std::ofstream(picture, std::ios::binary) << old;
        });
    }
    finish();
    EXPECT_FALSE(fs::exists(files.lpt1));
    EXPECT_FALSE(fs::exists(program_dir / "DEFAULT.GPD"));
    EXPECT_EQ(file_names_in(files.pics), std::vector<std::string>{"OLD.GIF"});
}

// ---- the disk print ----

TEST_F(PrintCommand, TheNameFieldAsDrawn) {
    files.dir.file("pics/HELLO.GIF", hello_gif);
    boot();
    input().key('p').key('d').check([] {
        // Full blocks (DB) stand at columns 1 and 80 of all four rows; the top and bottom rows go
        // on with the half blocks DF and DC.
        for (int y = 10; y <= 13; ++y) {
            EXPECT_EQ(char_at(1, y), 0xDB) << y;
            EXPECT_EQ(char_at(80, y), 0xDB) << y;
            EXPECT_EQ(attr_at(1, y), color::attribute(color::white, color::black)) << y;
        }
        EXPECT_EQ(char_at(2, 10), 0xDF);
        EXPECT_EQ(char_at(2, 13), 0xDC);
        const std::string prompt = get_message(msg::print_file_name_prompt);
        expect_text(centred_column(prompt), 11, prompt, yellow_on_black);
        // The empty field is 78 underscores in columns 2 to 79, which fills the row between the
        // two frame cells.
        expect_text(2, 12, std::string(78, '_'), color::attribute(color::white, color::black));
        EXPECT_EQ(pc::bios().cursor_col, 1);  // 0-based: the field's first cell
        EXPECT_EQ(pc::bios().cursor_row, 11);
    });
    // The field takes 78 characters and no more.
    input().keys(std::string(80, 'A')).check([] {
        // Reads 79 cells from column 2, one more than the field has: 78 of the 80 typed letters
        // and then the frame's DB at column 80, so the surplus letters did not run over the frame.
        EXPECT_EQ(text_at(2, 12, 79), std::string(78, 'A') + "\xDB");
    });
    input().key(key::escape);
    finish();
    EXPECT_EQ(file_names_in(files.pics), std::vector<std::string>{"HELLO.GIF"});
}

TEST_F(PrintCommand, ADiskPrintWritesTheCommentAndNeverOverwrites) {
    files.dir.file("pics/HELLO.GIF", hello_gif);
    boot();
    input().key('p').key('d').keys("NOTE.TXT").key(key::enter);
    input().check([&] { EXPECT_EQ(file_contents(files.pics / "NOTE.TXT"), "Hello"); });
    // The second print under the same name has to stop at this notice; the contents are compared
    // again after finish() to show that the first text survived.
    input().key('p').key('d').keys("NOTE.TXT").key(key::enter).check([] {
        EXPECT_TRUE(screen_shows("NOTE.TXT already exists"));
    });
    input().key(' ');
    // Esc, and Enter on an empty field, write nothing.
    input().key('p').key('d').keys("OTHER.TXT").key(key::escape);
    input().key('p').key('d').key(key::enter);
    finish();
    EXPECT_EQ(file_contents(files.pics / "NOTE.TXT"), "Hello");
    // OTHER.TXT was typed in full before Esc, so its absence shows that the file is not created
    // before Enter.
    EXPECT_EQ(file_names_in(files.pics), (std::vector<std::string>{"HELLO.GIF", "NOTE.TXT"}));
}

TEST_F(PrintCommand, AJpegCommentGoesToDiskAfterItsBlankLines) {
    files.dir.file("pics/SHOT.JPG", shell_test::library_jpeg(8, 8, false, {"Hi"}));
    boot();
    input().key('p').key('d').keys("NOTE.TXT").key(key::enter);
    finish();
    // Two CR LF pairs come before the text of a JPEG comment, while the GIF comment in the test
    // above is written without them.
    EXPECT_EQ(file_contents(files.pics / "NOTE.TXT"), "\r\n\r\nHi");
}

// A disk print that fails on the way -- the disk fills up in the middle of the
// comment, or the close fails -- says why and leaves no text file: the retry
// writes the whole comment under the same name.
TEST_F(PrintCommand, AFailedDiskPrintLeavesNoFileAndItsRetryWritesTheComment) {
    // The error is the errno value that the fault delivers and whose system text the notice must
    // show; written is what the file must hold after the retry.
    struct Case {
        const char* name;
        std::string picture_name;
        std::string picture;
        pc::dos::FileFault kind;
        int nth;  // of the copy's writes or closes
        int error;
        std::string written;
    };
    // A GIF sub-block holds at most 255 bytes, so 1000 bytes are split as 255 + 255 + 255 + 235.
    const std::string long_comment = gif_fixtures::text_of_length(1000);  // four sub-blocks
    // Both write cases fail later than the first write, so some text has already been written and
    // a partial file has to be removed.
    const std::vector<Case> cases = {
        {"gif_disk_full", "LONG.GIF", header() + comment_extension(long_comment) + image() + trailer,
         pc::dos::FileFault::write, 2, ENOSPC, long_comment},
        {"gif_close", "LONG.GIF", header() + comment_extension(long_comment) + image() + trailer,
         pc::dos::FileFault::close, 1, EIO, long_comment},
        {"jpeg_second_comment", "TWO.JPG", shell_test::library_jpeg(8, 8, false, {"one", "two"}),
         pc::dos::FileFault::write, 3, ENOSPC, "\r\n\r\none\r\n\r\ntwo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the NOTE.TXT of the round before, which would otherwise stop this print at the
        // "already exists" notice before it meets the fault.
        for (const auto& e : fs::directory_iterator(files.pics)) fs::remove(e.path());
        files.dir.file("pics/" + c.picture_name, c.picture);
        boot();
        std::string headline, reason;
        // The fault is set between the typed name and Enter, so nth counts from the print's own
        // file operations and does not depend on what the shell did with files while starting.
        input()
            .key('p')
            .key('d')
            .keys("NOTE.TXT")
            .check([&] { pc::dos::inject_file_fault(c.kind, c.nth, c.error); })
            .key(key::enter)
            .check([&] {
                headline = row_text(11);
                reason = row_text(12);
                EXPECT_FALSE(fs::exists(files.pics / "NOTE.TXT")) << "left while the notice is up";
            });
        // The fault is lifted once the notice is closed, because the retry has to get through all
        // its writes and closes.
        input().key(' ').check([] { pc::dos::clear_file_faults(); });
        input().key('p').key('d').keys("NOTE.TXT").key(key::enter);
        finish();
        // Repeated outside the script so that no fault is carried into the next round if the check
        // above was not reached.
        pc::dos::clear_file_faults();
        EXPECT_NE(headline.find("Error writing NOTE.TXT"), std::string::npos) << headline;
        EXPECT_NE(reason.find(system_error_text(c.error)), std::string::npos) << reason;
        EXPECT_EQ(file_contents(files.pics / "NOTE.TXT"), c.written);
        machine.reset();
    }
}

// The 47 is made up of 32 characters up to and including "from ", 11 for D:HELLO.GIF and 4 for "
// to ". The name becomes part of the test's name, where gtest accepts only letters, digits and
// underscores.
struct PrintNoticeCase {
    const char* name;
    size_t target_length;  // the notice text is 47 + this long with D:HELLO.GIF
    bool whole;            // the text itself, else "Printing comment block"
};

// Calls the notice function directly with a name of the wanted length; no script runs and no
// comment is printed.
class DiskPrintNotice : public ::testing::TestWithParam<PrintNoticeCase> {};

// The limit is 74 characters. A text of 74 starts at (80 - 74) / 2 = 3 and its box spans columns 1
// to 78; one of 75 would start at 2 and its box at column 0, off the screen, so the short form is
// expected. The last case uses a name as long as the input field, which makes 47 + 78 = 125
// characters.
INSTANTIATE_TEST_SUITE_P(Lengths, DiskPrintNotice,
                         ::testing::Values(PrintNoticeCase{"short", 8, true}, PrintNoticeCase{"odd", 9, true},
                                           PrintNoticeCase{"longest_held", 74 - 47, true},
                                           PrintNoticeCase{"one_too_long", 75 - 47, false},
                                           PrintNoticeCase{"seventy_nine", 79 - 47, false},
                                           PrintNoticeCase{"eighty", 80 - 47, false},
                                           PrintNoticeCase{"longest_field", 78, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(DiskPrintNotice, HoldsItsTextOrTheShortForm) {
    const PrintNoticeCase& c = GetParam();
    TempDir dir;
    HeadlessPc machine("", dir.path());
    Shell shell;
    shell_test::prepare_shell(shell);
    const std::string name(c.target_length, 'N');
    const std::string text = "Currently printing comment from D:HELLO.GIF to " + name;
    ASSERT_EQ(text.size(), 47 + c.target_length);
    disk_print_notice(shell, "D:HELLO.GIF", name);
    if (c.whole) {
        // The division rounds down: 55 characters start at 12 and end at 66 in a box from 10 to
        // 69, which leaves two cells before the right border, where an even length such as 56
        // leaves one.
        const int d = (80 - static_cast<int>(text.size())) / 2;
        expect_text(d, 11, text, popup(color::black));
        EXPECT_EQ(char_at(d - 2, 10), 0xDA);
        EXPECT_EQ(char_at(81 - d, 12), 0xD9);
        EXPECT_GE(d - 2, 1);
        EXPECT_LE(81 - d, 80);
        EXPECT_EQ(char_at(d - 1, 11), ' ');
        EXPECT_EQ(char_at(d + static_cast<int>(text.size()), 11), ' ');
    } else {
        // The short form follows the same rule: 22 characters start at (80 - 22) / 2 = 29, in a
        // box from 27 to 52.
        expect_text(29, 11, "Printing comment block", popup(color::black));
        EXPECT_EQ(char_at(27, 10), 0xDA);
        EXPECT_EQ(char_at(52, 12), 0xD9);
        EXPECT_FALSE(screen_shows("Currently printing"));
    }
}

// ---- the printer print ----

TEST_F(PrintCommand, ThePrinterReceivesTheSequenceTheTextAndAFormFeed) {
    struct Case {
        const char* name;
        std::array<std::string, 4> controls;
        std::string font;
        std::string expected_sequence;
    };
    // Control string 3 is never expected at the port. In the third row string 1 gives 00, string 2
    // gives A 00, string 4 gives 00 B and the font 00: six bytes, where string 3 would add a
    // seventh. The 0D and the B are separate literals because B would be read as another hex
    // digit, and the strings that contain 00 need an explicit length.
    const Case cases[] = {
        {"strings 1, 2 and 4 and the font", example_controls, "\x1b\x4d", "\x1b\x40\x1b\x4d"},
        {"a stored 13 arrives as 0", {"\x1b\x78\x0d", "", "", ""}, "", std::string("\x1b\x78\x00", 3)},
        {"13 anywhere, the font's too", {"\x0d", "A\x0d", "\x0d", "\x0d" "B"}, "\x0d",
         std::string("\0A\0\0B\0", 6)},
        {"no control strings at all", {"", "", "", ""}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.dir.file("pics/HELLO.GIF", hello_gif);
        // Jobs add up in the port file, as the doubled job at the end of the round shows, so the
        // last round's file has to go first.
        fs::remove(files.lpt1);
        boot();
        // Written after boot() but before finish(), so both files are there when the shell looks
        // for them.
        program_file("PICTRA.GPD", list_record("EXAMPLE.GPD", "Example printer"));
        program_file("EXAMPLE.GPD", definition(c.controls, {{"Only font", c.font}}));
        // The first print asks for the printer and the port; the second does not.
        input().key('p').key('p').key(key::enter).key('1');
        input().check([&] { EXPECT_EQ(printed(), sent(c.expected_sequence, "Hello")); });
        input().key('p').key('p');
        finish();
        EXPECT_EQ(printed(), sent(c.expected_sequence, "Hello") + sent(c.expected_sequence, "Hello"));
        machine.reset();
    }
}

TEST_F(PrintCommand, AJpegIsPrintedWithTheBlankLinesBeforeEachComment) {
    files.dir.file("pics/SHOT.JPG", shell_test::library_jpeg(8, 8, false, {"Hi", "there"}));
    boot();
    one_printer({{"Draft", "\x1b\x4d"}});
    // A stored choice of port 1 and this definition spares the script the questions for printer
    // and port, so two keys are enough to print.
    program_file("DEFAULT.GPD", choice('1', "EXAMPLE.GPD"));
    input().key('p').key('p');
    finish();
    EXPECT_EQ(printed(), sent("\x1b\x40\x1b\x4d", "\r\n\r\nHi\r\n\r\nthere"));
}

TEST_F(PrintCommand, AJpegWithoutACommentShowsBothNoticesAndPrintsNothing) {
    files.dir.file("pics/SHOT.JPG", shell_test::library_jpeg(8, 8, false, {}));
    boot();
    one_printer({{"Draft", "\x1b\x4d"}});
    program_file("DEFAULT.GPD", choice('1', "EXAMPLE.GPD"));
    Screen before{};
    input().check([&] { before = screen_cells(); }).key('p').key('p').check([&] {
        EXPECT_TRUE(screen_shows(get_message(msg::no_comment)));
        // The print's text file lies in the program directory meanwhile.
        EXPECT_EQ(temporaries_in(program_dir).size(), 1u);
    });
    input().key(' ').check([] { expect_yellow_notice(25, 53, -1, "Error opening temp file"); });
    input().key(' ').check([&] { expect_same_screen(screen_cells(), before); });
    finish();
    // Both notices come up without the port being opened; not even an empty job may create its
    // file.
    EXPECT_FALSE(fs::exists(files.lpt1));
}

TEST_F(PrintCommand, APortThatCannotBeOpenedPrintsNothingAndSaysSo) {
    files.dir.file("pics/HELLO.GIF", hello_gif);
    boot();
    one_printer({{"Draft", "\x1b\x4d"}});
    program_file("DEFAULT.GPD", choice('2', "EXAMPLE.GPD"));  // LPT2 leads nowhere
    input().key('p').key('p').check([] { expect_yellow_notice(25, 53, -1, "Error writing to printer"); });
    input().key(' ');
    finish();
    // The job must not go to LPT1 in place of the port that was chosen.
    EXPECT_FALSE(fs::exists(files.lpt1));
}

// A failing write or close of any file of the print: either the printer has the
// whole job and nothing says otherwise, or a notice says what failed.
TEST_F(PrintCommand, AFailureOnTheWayIsNeverReportedAsAPrint) {
    files.dir.file("pics/HELLO.GIF", hello_gif);
    const std::string job = sent("\x1b\x40\x1b\x4d", "Hello");
    for (auto kind : {pc::dos::FileFault::write, pc::dos::FileFault::close}) {
        // Counted anew for writes and for closes, so each kind has to hit the printer at least
        // once.
        int printer_failures = 0;
        // Moves the fault from the first such operation of the print to the eighth. Where the
        // print makes fewer than n of them the fault is not met, no error shows and the job must
        // be complete.
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(std::string(kind == pc::dos::FileFault::write ? "write " : "close ") + std::to_string(n));
            fs::remove(files.lpt1);
            boot();
            one_printer({{"Draft", "\x1b\x4d"}});
            program_file("DEFAULT.GPD", choice('1', "EXAMPLE.GPD"));
            std::string notice;
            // The fault is set with the menu already open, so n counts from the choice of the
            // printer onwards.
            input().key('p').check([&] { pc::dos::inject_file_fault(kind, n, EIO); }).key('p').check([&] {
                notice = row_text(11);
            });
            input().key(' ');
            finish();
            pc::dos::clear_file_faults();
            // With an error on the screen the port's contents are not compared, because a close
            // can fail after the whole job has gone out.
            const bool failed_notice = notice.find("Error") != std::string::npos;
            if (notice.find("Error writing to printer") != std::string::npos) ++printer_failures;
            if (!failed_notice) {
                EXPECT_EQ(printed(), job);
            }
            machine.reset();
        }
        // Without this count the loop would also pass if the faults hit only the other files of
        // the print.
        EXPECT_GE(printer_failures, 1) << "the fault never met the printer";
    }
}

// ---- the temporary text file after a kill ----

struct KillCase {
    const char* name;
    bool jpeg_without_comment;  // killed by SIGINT at the no-comment notice, else SIGKILL at the copy's write
    // Also the cause of death that waitpid() has to report for the child.
    int signal;
};

class KilledPrint : public ::testing::TestWithParam<KillCase> {};

INSTANTIATE_TEST_SUITE_P(Kills, KilledPrint,
                         ::testing::Values(KillCase{"interrupt_at_a_notice", true, SIGINT},
                                           KillCase{"termination_at_the_copy", false, SIGTERM},
                                           KillCase{"kill_at_the_copy", false, SIGKILL}),
                         [](const auto& test) { return std::string(test.param.name); });

// An interrupt takes the print's text file away at once; after a kill, the next
// print does.
TEST_P(KilledPrint, LeavesNoTemporaryBeyondTheNextPrint) {
    const KillCase& c = GetParam();
    PrintSetup files;
    files.dir.file("pics/A.GIF", hello_gif);
    files.dir.file("pics/B.JPG", shell_test::library_jpeg(8, 8, false, {}));
    // The child and the second machine share this program directory, so whatever the child leaves
    // here is what the next print finds.
    const fs::path bin = files.dir.dir("bin");
    for (const char* f : {"PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"}) fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, bin / f);
    files.dir.file("bin/pictra");
    files.dir.file("bin/PICTRA.GPD", list_record("EXAMPLE.GPD", "Example printer"));
    files.dir.file("bin/EXAMPLE.GPD", definition(example_controls, {{"Draft", "\x1b\x4d"}}));
    // Printer and port are chosen in advance and there is one font, so the two keys below start a
    // print without further questions.
    files.dir.file("bin/DEFAULT.GPD", choice('1', "EXAMPLE.GPD"));

    // The signal has to end a real process, so the first print runs in a child and the test
    // process examines what is left.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HeadlessPc machine(files.profile, files.pics, bin / "pictra");
        auto& in = machine.input();
        if (c.jpeg_without_comment) {
            // Down moves to B.JPG, whose missing comment brings up the notice; the signal is
            // raised while that notice is on the screen.
            in.key(key::down).key('p').key('p').check([&] { ::raise(c.signal); });
        } else {
            in.key('p').check([&] { pc::dos::inject_file_kill(pc::dos::FileFault::write, 1, c.signal); }).key('p');
        }
        shell_test::run_shell();
        // Reached only if the signal did not end the shell. _exit() runs no destructors, so the
        // child's copy of files is not torn down while the parent still needs the directories, and
        // the child does not carry on with the parent's tests.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that survived has exited with 3 and fails here, and so does one whose handler ended
    // the run with a normal exit instead of the signal.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_FALSE(fs::exists(files.lpt1));
    // SIGKILL cannot be caught, so no handler gets to remove the file; that case alone goes on to
    // the second print.
    if (c.signal != SIGKILL) {
        // An interrupt ends the run through its handler, which takes the text file along.
        EXPECT_EQ(temporaries_in(bin), std::vector<std::string>{});
        return;
    }
    ASSERT_EQ(temporaries_in(bin).size(), 1u) << "the killed print left no text file: the test saw nothing";

    HeadlessPc machine(files.profile, files.pics, bin / "pictra");
    // A new shell over the same directories prints A.GIF, the first picture, and F3 ends the run.
    machine.input().key('p').key('p').key(key::f3);
    EXPECT_EQ(shell_test::run_shell(), 0);
    EXPECT_EQ(temporaries_in(bin), std::vector<std::string>{});
    // The port file holds exactly one job, so nothing of the killed print was sent along with the
    // new one.
    EXPECT_EQ(file_contents(files.lpt1), sent("\x1b\x40\x1b\x4d", "Hello"));
}

}  // namespace
