// The commands on the name under the cursor, driven through the whole shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <filesystem>
#include <utility>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/hardware/text_screen.h"
#include "shell/commands/commands.h"
#include "shell/commands/delete_command.h"
#include "shell/panel/main_screen.h"
#include "shell/shell.h"
#include "tests/shell/deep_directory.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/box_room.h"
#include "tests/support/unprivileged_child.h"
#include "tests/shell/store_forms.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

// A program directory of its own (no viewer in it): the data files and a stand-in executable.
fs::path program_dir_without_viewer(TempDir& dir) {
    // The caller passes bin / "pictra" to HeadlessPc as the program. The copies come from
    // PICTRA_PROGRAM_DIR, and copy_file throws when a data file is missing there, so the test ends
    // here and not later with a message that cannot be found.
    auto bin = dir.dir("bin");
    for (const char* f : {"PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"}) fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, bin / f);
    dir.file("bin/pictra");
    return bin;
}

// A byte string from a literal, NULs included.
template <size_t N>
std::string literal_bytes(const char (&literal)[N]) {
    // N counts the terminating NUL that the compiler adds, so N - 1 drops just that one. Giving
    // the length keeps the NULs inside: the GIF literals below hold one right after "GIF89a\x01",
    // where a string built from the bare pointer would end after 7 bytes.
    return std::string(literal, N - 1);
}

bool row_has(int y, const std::string& text) { return row_text(y).find(text) != std::string::npos; }

// Rows 1 to 25 joined with nothing between them, so a search also finds text that runs over a
// row's end. Two results are equal only if each row reads the same.
std::string screen_text() {
    std::string all;
    for (int y = 1; y <= 25; ++y) all += row_text(y);
    return all;
}

// Name and size of every file below a directory.
std::vector<std::pair<std::string, uintmax_t>> files_below(const fs::path& directory) {
    // A directory is listed with size 0. Directory iteration has no fixed order, so the list is
    // sorted before it is returned; otherwise two listings of the same files could compare as
    // different. A file deleted, added, renamed or changed in size makes the lists differ.
    std::vector<std::pair<std::string, uintmax_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(directory))
        files.emplace_back(e.path().string(), e.is_regular_file() ? e.file_size() : 0);
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// The fixture adds nothing to StoreForms but a name for the group. The line after it runs each
// test of the group once for each value of store_forms(), and this holds for tests written further
// down with the same fixture too.
class OpenCommand : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, OpenCommand, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(OpenCommand, EnterGoesIntoADirectoryAndDotDotComesBack) {
    TempDir dir;
    dir.file("pics/SUB/INNER.GIF");
    dir.file("pics/TOP.GIF");
    // D: is mapped to the temporary directory, so "pics" is a directory below a root and its panel
    // starts with "..". The keys and checks that follow are only queued; run_shell takes them in
    // order, running each check where it stands between the keys.
    HeadlessPc machine("drives=C:/;D:" + dir.path().string(), dir.path() / "pics");
    // pics: .., SUB, TOP.GIF
    machine.input().key(key::down).key(key::enter).check([] {
        EXPECT_EQ(name_at(3, 3), "..");
        EXPECT_EQ(name_at(3, 4), "INNER.GIF");
        EXPECT_TRUE(row_has(20, "PICS\\SUB"));
    });
    // After entering SUB the bar stands on "..", its first name, so Enter alone goes back up.
    machine.input().key(key::enter).check([] {
        EXPECT_EQ(name_at(3, 4), "SUB");
        EXPECT_EQ(name_at(3, 5), "TOP.GIF");
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

class DirectoryNotice : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, DirectoryNotice, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(DirectoryNotice, RefusesFileCommandsOnADirectory) {
    TempDir dir;
    dir.dir("SUB");
    // The loop variable does not get in the way of key::f3 below: a name before :: is looked up
    // only among namespaces and types, so the int is passed over.
    for (int key : {'s', 'e', 'w', 'r', 'd', 'v'}) {
        HeadlessPc machine("drives=C:/;D:" + dir.path().string(), dir.path());
        machine.input().key(key).check([key] {
            std::string text = format_message(msg::not_a_picture, {"SUB"});
            EXPECT_TRUE(row_has(11, text)) << static_cast<char>(key) << ": " << row_text(11);
            EXPECT_TRUE(row_has(12, get_message(msg::press_any_key))) << static_cast<char>(key);
        });
        machine.input().key('x').check([] { EXPECT_FALSE(row_has(11, format_message(msg::not_a_picture, {"SUB"}))); });
        machine.input().key(key::f3);
        EXPECT_EQ(run_shell(), 0);
        EXPECT_TRUE(fs::exists(dir.path() / "SUB"));
    }
}

class DeleteCommand : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, DeleteCommand, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(DeleteCommand, DeletesOnlyAfterYes) {
    TempDir dir;
    dir.file("A.GIF");
    // The mouse is switched on for the click on <Y> at the end. Its cell (55, 10) counts from 0,
    // which makes it column 56 of row 11, the row of the question.
    HeadlessPc machine("mouse=on,drives=C:/;D:" + dir.path().string(), dir.path());
    auto& in = machine.input();
    // No, Esc and a key that is no answer at all must each end the question with the file still
    // there.
    for (int key : {static_cast<int>('n'), key::escape, static_cast<int>('x')}) {
        in.key('d').check([] { EXPECT_TRUE(row_has(11, get_message(msg::delete_file_question).substr(0, 20))); });
        // This check runs inside run_shell, when the loop is long over. It may refer to dir, which
        // lives until the test ends, but must not refer to the loop variable key.
        in.key(key).check([&] { EXPECT_TRUE(fs::exists(dir.path() / "A.GIF")); });
    }
    // F1 shows its help page, then the command ends without deleting.
    in.key('d').key(key::f1).check([] { EXPECT_FALSE(row_has(11, "<Y>")); });
    in.key('x').check([&] { EXPECT_TRUE(fs::exists(dir.path() / "A.GIF")); });
    // A click on <Y> deletes; the panel is rebuilt without the file.
    in.key('d').click(55, 10).check([&] {
        EXPECT_FALSE(fs::exists(dir.path() / "A.GIF"));
        // The root has no "..", so with its one file gone the first cell of the panel is empty.
        EXPECT_EQ(name_at(3, 3), "");
    });
    in.key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// D where the user may not delete: each file that stays is named in a notice
// with the reason, one after the other, and the files are all still there.
TEST_P(DeleteCommand, AFileThatCannotBeDeletedIsToldWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(pc::ScriptedInput&)> command;
        std::vector<std::string> notices;  // row 11 of each notice, in turn
    };
    // The panel of LOCKED: "..", A.GIF, B.GIF; the bar starts on "..".
    const std::vector<Case> cases = {
        {"one_file", [](auto& in) { in.key(key::down).key('d').key('y'); }, {"D:\\LOCKED\\A.GIF was not deleted"}},
        {"tagged_files", [](auto& in) { in.key(key::down).key(key::space).key(key::space).key('d').key('y'); },
         {"D:A.GIF was not deleted", "D:B.GIF was not deleted"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.file("LOCKED/A.GIF");
        dir.file("LOCKED/B.GIF");
        // Read and execute rights let the panel list the directory, but deleting a name needs
        // write permission on the directory that holds it, whatever the file's own mode is.
        // Without that permission the deletion fails with EACCES, the reason looked for on row 12.
        fs::permissions(dir.path() / "LOCKED", fs::perms::owner_read | fs::perms::owner_exec |
                                                   fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
        // The superuser is not held back by permission bits, so the shell has to run without
        // privileges for the deletion to fail. What goes wrong in there is gathered in a string
        // and handed back, and the test judges it afterwards: an empty string means that each
        // expectation held.
        const std::optional<std::string> failures = run_unprivileged([&] {
            std::string out;
            auto expect = [&out](bool held, const std::string& what) {
                if (!held) out += what + "; ";
            };
            HeadlessPc machine("drives=C:/;D:" + dir.path().string(), dir.path() / "LOCKED");
            auto& in = machine.input();
            c.command(in);
            for (const auto& notice : c.notices) {
                // Capturing notice by reference is sound although the loop has ended when the
                // check runs: it refers to a string inside cases, which outlives the run. A copy
                // made in the loop body would not.
                in.check([&] {
                    expect(row_has(11, notice), "notice '" + notice + "' on row 11: " + row_text(11));
                    expect(row_has(12, std::strerror(EACCES)), "the reason on row 12: " + row_text(12));
                    expect(row_has(13, get_message(msg::press_any_key)), "the key prompt on row 13");
                });
                // One key closes one notice. With two tagged files the next check therefore finds
                // the notice for B.GIF on the same row.
                in.key(' ');
            }
            in.check([&] {
                // ".." takes row 3 of the panel, so the two files stand on rows 4 and 5.
                expect(!row_has(11, "was not deleted"), "no further notice: " + row_text(11));
                expect(name_at(3, 4) == "A.GIF" && name_at(3, 5) == "B.GIF", "both files listed still");
            });
            in.key(key::f3);
            expect(run_shell() == 0, "the shell quits");
            expect(in.done(), "every key was taken");
            return out;
        });
        // The rights are given back before the first ASSERT, which may leave the test early;
        // without write permission the owner could not remove the files in LOCKED afterwards.
        fs::permissions(dir.path() / "LOCKED", fs::perms::owner_all);
        ASSERT_TRUE(failures) << "the unprivileged run did not end normally";
        EXPECT_EQ(*failures, "");
        EXPECT_TRUE(fs::exists(dir.path() / "LOCKED" / "A.GIF"));
        EXPECT_TRUE(fs::exists(dir.path() / "LOCKED" / "B.GIF"));
    }
}

struct DeleteBoxCase {
    const char* name;
    size_t directory_length;  // 0: the root
};

class DeleteBox : public ::testing::TestWithParam<DeleteBoxCase> {};

// The full path "D:\DIR\A.GIF" is 9 longer than the directory; the question is 52
// long, and paths of 74 are the longest the box shows whole.
INSTANTIATE_TEST_SUITE_P(PathLengths, DeleteBox,
                         ::testing::Values(DeleteBoxCase{"root", 0}, DeleteBoxCase{"shorter_than_the_question", 20},
                                           DeleteBoxCase{"as_long_as_the_question", 52 - 9},
                                           DeleteBoxCase{"one_longer", 53 - 9}, DeleteBoxCase{"two_longer", 54 - 9},
                                           DeleteBoxCase{"longest_shown_whole", 74 - 9},
                                           DeleteBoxCase{"one_too_long", 75 - 9}, DeleteBoxCase{"very_long", 200}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_P(DeleteBox, HoldsQuestionMarksAndPathAndTakesClicksOnTheMarks) {
    const DeleteBoxCase& c = GetParam();
    TempDir dir;
    const std::string dos = directory_of_length(c.directory_length);
    // A length of 0 puts the picture in the temporary directory itself, the root of D:, so the
    // path is just "D:\A.GIF".
    const auto folder = c.directory_length == 0 ? dir.path() : make_host_directory(dir.path(), dos);
    const auto picture = folder / "A.GIF";
    std::filesystem::copy_file(dir.file("SPARE"), picture);
    HeadlessPc machine("mouse=on,drives=C:/;D:" + dir.path().string(), folder);
    // delete_command is called directly here and not through run_shell, so the test does the
    // preparation itself: the shell made ready, the mouse reset, the screen painted and the panel
    // filled, before the cursor can be set on a name.
    Shell shell;
    prepare_shell(shell);
    ASSERT_EQ(mouse_reset(), 1);
    paint_main_screen(shell);
    rebuild_panel(shell);
    // The cursor goes onto the picture, which may stand below "..".
    for (int y = 3; y <= 18 && cursor_name(shell) != "A.GIF"; ++y) shell.cursor_row = y;
    // Stop here if the picture was not found, since delete_command works on whatever name is under
    // the cursor.
    ASSERT_EQ(cursor_name(shell), "A.GIF");

    std::string path = "D:\\" + (dos.empty() ? "" : dos + "\\") + "A.GIF";
    // A path that is too long keeps its last 71 characters behind three dots, 74 in all. For the
    // case one_too_long the path has 75 characters: the first 4 go and "..." takes their place.
    if (path.size() > 74) path = "..." + path.substr(path.size() - 71);
    std::string question = get_message(msg::delete_file_question);
    // Blanks at the end of the message are cut off, so that the question's size gives the column
    // where its visible text ends.
    question.erase(question.find_last_not_of(' ') + 1);
    // Filled in by the check below while delete_command runs, then used for the clicks. They are
    // screen columns counted from 1, and 0 stands for not found.
    int yes = 0, no = 0;  // where the marks are drawn
    machine.input()
        .check([&] {
            const auto box = box_on_row(10);
            // A failed ASSERT leaves only this lambda, not the test. The marks then stay 0, and
            // the ASSERT_GT lines after the command stop the test.
            ASSERT_TRUE(box.has_value());
            expect_held_with_blank(*box, 11, question);
            expect_held_with_blank(*box, 11, "<N>");
            expect_held_with_blank(*box, 12, path);
            // find counts from 0, hence the + 1. For a missing mark npos becomes -1 as an int, so
            // the result is 0.
            yes = static_cast<int>(row_text(11).find("<Y>")) + 1;
            no = static_cast<int>(row_text(11).find("<N>")) + 1;
            // The start column comes from the whole message, trailing blanks included, because
            // that is what is centred. Start plus the trimmed size is the first column after the
            // text, and <Y> must lie beyond it, so at least one column stays between them.
            EXPECT_GT(yes, centred_column(get_message(msg::delete_file_question)) + static_cast<int>(question.size()));
            // <Y> covers the columns yes to yes + 2, so <N> has to start after those.
            EXPECT_GT(no, yes + 2);
        })
        .key('n');
    delete_command(shell);
    ASSERT_TRUE(std::filesystem::exists(picture));
    ASSERT_GT(yes, 0);
    ASSERT_GT(no, 0);

    // Each cell of a mark, as drawn, is its click region (0-based cells).
    for (int x : {no, no + 2}) {
        // The first and the last cell of the three-character mark are clicked. x counts from 1 and
        // the click from 0, hence x - 1; row 10 is likewise screen row 11. <N> is tried before <Y>
        // because it leaves the picture in place for the next click.
        machine.input().click(x - 1, 10);
        delete_command(shell);
        EXPECT_TRUE(std::filesystem::exists(picture)) << "click on <N> at column " << x;
    }
    for (int x : {yes, yes + 2}) {
        machine.input().click(x - 1, 10);
        delete_command(shell);
        EXPECT_FALSE(std::filesystem::exists(picture)) << "click on <Y> at column " << x;
        // The picture is put back for the next click. copy_file without an overwrite option throws
        // if the target exists, so a click that deleted nothing ends the test here.
        std::filesystem::copy_file(dir.path() / "SPARE", picture);
    }
}

class RenameCommand : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, RenameCommand, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(RenameCommand, KeepsTheExtensionAndRefusesDotAndColon) {
    TempDir dir;
    dir.file("OLD.GIF", "x");
    // A second file that sorts after OLD.GIF and NEW.GIF: it leaves the renamed file in the first
    // cell and must itself stay untouched.
    dir.file("ZKEEP.JPG", "y");
    // The 8.3 field of plain DOS; with long names R takes a host name.
    HeadlessPc machine("names=dos,drives=C:/;D:" + dir.path().string(), dir.path());
    auto& in = machine.input();
    in.key('r').check([] {
        EXPECT_TRUE(row_has(11, get_message(msg::rename_prompt)));
        // The field is 8 wide and holds the name without its extension: three letters, then five
        // underscores for the free places.
        EXPECT_EQ(text_at(28, 12, 8), "OLD_____");
    });
    // Esc renames nothing.
    in.key(key::escape).check([&] { EXPECT_TRUE(fs::exists(dir.path() / "OLD.GIF")); });
    // Over-type from the start: ". :" are refused, the rest replaces the old name.
    in.key('r').keys("NE.W:").key(key::enter).check([&] {
        EXPECT_TRUE(fs::exists(dir.path() / "NEW.GIF"));
        EXPECT_FALSE(fs::exists(dir.path() / "OLD.GIF"));
        EXPECT_EQ(name_at(3, 3), "NEW.GIF");
        EXPECT_TRUE(fs::exists(dir.path() / "ZKEEP.JPG"));
    });
    in.key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

class AboutCommand : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, AboutCommand, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(AboutCommand, ShowsVersionThenTheKeyLine) {
    TempDir dir;
    HeadlessPc machine("", dir.path());
    machine.input().key('i').check([] {
        EXPECT_TRUE(row_has(11, format_message(msg::about_version, {3.1, "May 10 1997"})));
        EXPECT_TRUE(row_has(13, get_message(msg::about_description)));
    });
    // The first key does not close the box but turns to its second text, the key line in yellow on
    // black; the next key closes that, and only then does F3 reach the shell.
    machine.input().key('x').check([] {
        EXPECT_TRUE(row_has(11, get_message(msg::bottom_frame_keys)));
        EXPECT_EQ(attr_at(40, 11), color::attribute(color::yellow, color::black));
    });
    machine.input().key('x').key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

class ViewCommand : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, ViewCommand, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(ViewCommand, AMissingViewerIsReported) {
    TempDir dir;
    auto bin = program_dir_without_viewer(dir);
    dir.file("pics/A.GIF", literal_bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;"));
    HeadlessPc machine("", dir.path() / "pics", bin / "pictra");
    machine.input().key(key::down).key('v').check([] {
        EXPECT_TRUE(row_has(11, "LUMAREX.TSK not found"));
        EXPECT_TRUE(row_has(12, get_message(msg::press_any_key)));
    });
    // F1 takes the notice away as well.
    machine.input().key(key::f1).check([] { EXPECT_FALSE(row_has(11, "LUMAREX.TSK not found")); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// Under OS/2 (DOS version 10 and above) the viewer is not started for a picture
// larger than 320x200 when the DOS box runs in a window, as its probe says.
TEST_P(ViewCommand, InAnOs2WindowALargePictureGetsTheWindowNotice) {
    struct Case {
        const char* machine;
        bool large;
        bool notice;
    };
    // The first case meets all three conditions: OS/2, a window and a large picture. Each of the
    // others misses exactly one, in this order: the window, the size, the DOS version.
    const Case cases[] = {
        {"dos=20.0,os2window=on", true, true},
        {"dos=20.0,os2window=off", true, false},
        {"dos=20.0,os2window=on", false, false},
        {"dos=7.1,os2window=on", true, false},
    };
    const std::string small = literal_bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;");
    // 640x480, the same one-pixel data: the size is all the window test reads.
    const std::string large = literal_bytes("GIF89a\x80\x02\xe0\x01\x00\x00\x00,\x00\x00\x00\x00\x80\x02\xe0\x01\x00\x02\x02\x44\x01\x00;");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.large ? ", 640x480" : ", 1x1"));
        TempDir dir;
        auto bin = program_dir_without_viewer(dir);
        dir.file("pics/A.GIF", c.large ? large : small);
        HeadlessPc machine(c.machine, dir.path() / "pics", bin / "pictra");
        machine.input().key(key::down).key('v').check([&c] {
            // The program directory holds no viewer, so an attempt to start it shows as "not
            // found" on row 11. Exactly one of the two messages must appear: the window notice, or
            // the proof that the shell went on to start the viewer.
            EXPECT_EQ(screen_text().find("Picture too large for a window") != std::string::npos, c.notice);
            EXPECT_EQ(row_has(11, "LUMAREX.TSK not found"), !c.notice);
        });
        machine.input().key('x').key(key::f3);
        EXPECT_EQ(run_shell(), 0);
    }
}

class PictureCommands : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, PictureCommands, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(PictureCommands, EOnAJpegShowsItsHelpAndWOnAGifRefuses) {
    TempDir dir;
    dir.file("A.GIF", "GIF89a");
    dir.file("B.JPG", "\xFF\xD8");
    HeadlessPc machine("drives=C:/;D:" + dir.path().string(), dir.path());
    // Declared ahead of the script because three checks share it: the first stores the screen with
    // the bar on B.JPG, the second wants it changed by the help, the third wants it back as it
    // was.
    std::string before;
    // The bar starts on A.GIF, the first name in the root, so W meets a GIF without a cursor key.
    machine.input().key('w').check([] { EXPECT_TRUE(row_has(11, format_message(msg::write_needs_jpeg, {"A.GIF"}))); });
    machine.input().key('x').key(key::down).check([&] { before = screen_text(); });
    machine.input().key('e').check([&] { EXPECT_NE(screen_text(), before); });
    machine.input().key('x').check([&] { EXPECT_EQ(screen_text(), before); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

TEST_P(ViewCommand, AViewerThatIsNoProgramIsReportedAsCorrupted) {
    TempDir dir;
    auto bin = program_dir_without_viewer(dir);
    // The same directory without this file gives "not found"; a file that is there but cannot be
    // run must give the other message.
    dir.file("bin/lumarex", "not a program");  // there, but not executable
    dir.file("pics/A.GIF", literal_bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;"));
    HeadlessPc machine("", dir.path() / "pics", bin / "pictra");
    machine.input().key(key::down).key('v').check([] { EXPECT_TRUE(row_has(11, "LUMAREX.TSK corrupted")); });
    machine.input().key('x').key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

class EnterViews : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, EnterViews, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(EnterViews, EnterViewsAPictureAndVShowsItsCommentButDirectoriesStay) {
    TempDir dir;
    auto bin = program_dir_without_viewer(dir);
    const unsigned char cfg[21] = {10, 0, 7, 0, 10, 0, 1, 0, 7, 0, 7, 0, 0, 0, 15, 0, 0, 0, 1, 0, '5'};
    // The bytes are passed with their count, since a string made from the pointer alone would end
    // at the first zero, after one byte. With this file beside the program Enter views a picture
    // and V shows its comment.
    dir.file("bin/PICTRA.CFG", std::string(reinterpret_cast<const char*>(cfg), sizeof cfg));
    // Take care when changing the text after \x05: a hex escape runs on over every hex digit that
    // follows. The H of Hello ends it, but a text starting with A would turn \x05A into a single
    // byte.
    dir.file("pics/A.GIF", literal_bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00"
                                 "\x21\xFE\x05Hello\x00;"));
    dir.dir("pics/SUB");
    HeadlessPc machine("", dir.path() / "pics", bin / "pictra");
    // pics: .., A.GIF, SUB. The key bar names the swapped commands.
    machine.input().check([] {
        EXPECT_EQ(text_at(8, 23, message_length(msg::key_bar_open_view)), get_message(msg::key_bar_open_view));
        EXPECT_EQ(text_at(61, 22, message_length(msg::key_bar_show_comment)), get_message(msg::key_bar_show_comment));
    });
    machine.input().key(key::down).key(key::enter).check([] { EXPECT_TRUE(row_has(11, "LUMAREX.TSK not found")); });
    machine.input().key('x').key('v').check([] { EXPECT_TRUE(row_has(1, "Hello")); });
    machine.input().key('x').key(key::down).key('v').check([] { EXPECT_TRUE(row_has(11, format_message(msg::not_a_picture, {"SUB"}))); });
    // Enter still goes into a directory when it is set to view pictures. SUB is empty, so its
    // panel shows ".." and nothing below it.
    machine.input().key('x').key(key::enter).check([] { EXPECT_EQ(name_at(3, 3), ".."); EXPECT_EQ(name_at(3, 4), ""); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// The second page of exactly 80 names is empty: the cursor stands on an empty
// cell, where every command on the cursor's name does nothing at all.
class OnAnEmptyCell : public shell_test::StoreFormsOf<int> {};

TEST_P(OnAnEmptyCell, ACommandChangesNothingAndAsksNothing) {
    TempDir dir;
    // "..", 78 pictures and a JPEG: 80 names.
    for (int i = 0; i < 78; ++i) dir.file("pics/P" + std::to_string(1000 + i) + ".GIF", "GIF89a");
    dir.file("pics/NOTE.JPG", "\xFF\xD8");
    auto before = files_below(dir.path() / "pics");
    // The program directory lies beside pics, not in it, so its files count neither among the 80
    // names nor in the listings compared before and after.
    HeadlessPc machine("drives=C:/;D:" + dir.path().string(), dir.path() / "pics", program_dir_without_viewer(dir) / "pictra");
    std::array<uint8_t, 4000> empty_page{};
    machine.input().key(key::pgdn).check([&] {
        ASSERT_EQ(name_at(3, 3), "");
        empty_page = screen_cells();
    });
    // The screen is compared as a whole with the empty page, so a question, a notice or a changed
    // name left on it by the command fails the test.
    machine.input().key(test_case()).check([&] { EXPECT_EQ(screen_cells(), empty_page); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(machine.input().done());
    EXPECT_EQ(files_below(dir.path() / "pics"), before)
        << "nothing deleted, renamed or written";
}

// Each of the 12 keys is run with each store form. Letters stand in both cases where both are
// listed, such as 'D' and 'd'.
INSTANTIATE_TEST_SUITE_P(CommandKeys, OnAnEmptyCell,
                         testing::Combine(testing::Values(key::enter, key::space, 'D', 'd', key::alt_d, 'E', 'P', 'p', 'R', 'S', 'V', 'W'),
                                          shell_test::store_forms()),
                         [](const testing::TestParamInfo<std::tuple<int, const char*>>& p) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, and no name twice. Enter, Space and Alt+D therefore get
                             // words, while a letter key stands for itself, so 'D' and 'd' stay
                             // apart.
                             const int key = std::get<0>(p.param);
                             return (key == key::enter   ? std::string("Enter")
                                     : key == key::space ? std::string("Space")
                                     : key == key::alt_d ? std::string("AltD")
                                                         : std::string(1, static_cast<char>(key))) +
                                    "_" + shell_test::form_name(std::get<1>(p.param));
                         });
