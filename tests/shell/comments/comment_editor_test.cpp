// The comment editor on the screen: entry, typing, the cursor shapes, help, the
// save question, and what leaving does to the picture and the comment store. Every
// test runs with expanded memory and with the swap files.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/hardware/text_screen.h"
#include "shell/comments/comment_editor.h"
#include "shell/comments/comment_store.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/gif_comment_write.h"
#include "shell/shell.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/box_room.h"
#include "tests/support/file_contents.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

// Copies the whole 80 x 25 text screen, two bytes a cell (80 * 25 * 2 = 4000), so colours are
// compared as well as characters. Tests take one before the editor and compare it afterwards.
std::array<uint8_t, 4000> snapshot() {
    std::array<uint8_t, 4000> cells;
    std::memcpy(cells.data(), pc::bios().cells, cells.size());
    return cells;
}

// A 1 x 1 GIF89a without a colour table: header, one image, its data, trailer.
const std::string gif_header("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
// The length is given because the bytes hold NULs: from a plain literal the string would stop at
// the first one. Keep it in step with the bytes, here 15.
const std::string gif_image("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4C\x01\x00", 15);
// The trailer must stay the last byte, since written_directly() takes everything before it as the
// part a save keeps.
const std::string gif_plain = gif_header + gif_image + "\x3B";

// Puts the comment before the image, while the editor saves at the end of the file, so a picture
// that was left alone can be told from one that was saved. The length is one byte: comments may
// have at most 255.
std::string editor_gif_with_comment(const std::string& comment) {
    return gif_header + "\x21\xFE" + static_cast<char>(comment.size()) + comment + '\0' + gif_image + "\x3B";
}

// The comment extension at the end of a saved picture, for texts under 256 bytes.
std::string extension_of(const std::string& comment) {
    // The length byte is made a string first, as a literal plus a char would move the pointer
    // instead of joining text.
    return "\x21\xFE" + std::string(1, static_cast<char>(comment.size())) + comment + '\0' + "\x3B";
}

// The size is compared first: with a tail longer than s the subtraction would wrap and compare()
// would throw.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string area_row(int line) { return text_at(2, 2 + line, 78); }
std::string blank_row() { return std::string(78, ' '); }
// Fills a line up to the area's width, so a comparison also proves that nothing is left over
// behind the text. The text may have at most 78 characters, or the count of blanks would wrap.
std::string padded(const std::string& s) { return s + std::string(78 - s.size(), ' '); }

// Takes columns and rows counted from 1, as the other screen helpers do; the BIOS counts its
// cursor from 0.
bool cursor_at(int x, int y) { return pc::bios().cursor_col == x - 1 && pc::bios().cursor_row == y - 1; }

// The question's text is padded with blanks where "<Y>" and "<N>" go.
bool save_question_shown() {
    // The blanks at the end of the message are cut for the comparison, because the answers are
    // drawn over that part.
    std::string question = get_message(msg::save_changed_comment_question);
    question.erase(question.find_last_not_of(' ') + 1);
    // The column comes from the message's full length, blanks included. The trimmed text would
    // give a column too far to the right.
    const int x = (80 - message_length(msg::save_changed_comment_question)) / 2;
    return text_at(48, 11, 3) == "<Y>" && text_at(57, 11, 3) == "<N>" &&
           text_at(x, 11, static_cast<int>(question.size())) == question;
}

// The parameter is the settings string of the headless machine: empty for expanded memory,
// "ems=off" for the swap files. Keys and checks are queued first and take effect once the editor,
// called afterwards, reads its input, so a check sees the screen as the keys before it left it.
class CommentEditor : public ::testing::TestWithParam<const char*> {
protected:
    // Declared before the machine, which is built on its path; members are made in this order and
    // destroyed in the reverse one.
    TempDir dir;
    HeadlessPc machine{GetParam(), dir.path()};
    Shell shell;
    const std::string path = "C:PIC.GIF";

    void SetUp() override {
        // Every test calls the editor directly, without the shell's main loop, so the shell is
        // made ready here.
        prepare_shell(shell);
        ASSERT_EQ(mouse_reset(), 1);
    }

    pc::ScriptedInput& input() { return machine.input(); }
    fs::path picture() const { return dir.path() / "PIC.GIF"; }
    // The backup file older versions made while a comment was edited.
    fs::path backup() const { return machine.program_directory() / "IMAGE.TMP"; }
    // Worked out at each call, so a test that changes the panel background gets the colour the
    // editor will use.
    uint8_t text_colour() const { return color::attribute(color::light_gray, shell.config.panel_background); }
    // Fills the store by size, so the text needs no NUL at its end. A failed assertion leaves only
    // this helper, and the test goes on with its failure recorded.
    void store(const std::string& text) {
        ASSERT_TRUE(fill_comment_store(shell, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    }
    // What writing the comment straight into the same picture gives: the editor's
    // save must leave exactly these bytes.
    std::string written_directly(const std::string& original, const std::string& comment) {
        // REF.GIF stays in the directory, so a test that lists the directory's files must not call
        // this before the listing.
        dir.file("REF.GIF", original);
        EXPECT_TRUE(write_gif_comment(shell, "C:REF.GIF", comment));
        std::string bytes = testing_support::file_contents(dir.path() / "REF.GIF");
        // Checks the reference itself before it is used: all of the original but its trailer comes
        // first, then the comment with a new trailer. The original must therefore end in its
        // trailer, and the comment stay under 256 bytes.
        EXPECT_TRUE(bytes.starts_with(original.substr(0, original.size() - 1)));
        EXPECT_TRUE(ends_with(bytes, extension_of(comment)));
        return bytes;
    }
    // Something under the editor, so that putting the screen back shows.
    void paint_underneath() {
        // Each row gets a letter of its own, 'b' on row 1 to 'z' on row 25, so a row put back in
        // the wrong place differs too.
        for (int y = 1; y <= 25; ++y) put_text_at(1, y, std::string(80, static_cast<char>('a' + y)), color::cyan, color::red);
    }
};

// Only the empty parameter has a NUL as its first character, and it gets the name "ems"; test
// names cannot be empty or hold the "=" of the other one.
INSTANTIATE_TEST_SUITE_P(Stores, CommentEditor, ::testing::Values("", "ems=off"),
                         [](const auto& param_info) { return std::string(*param_info.param ? "swap_files" : "ems"); });

TEST_P(CommentEditor, EntryDrawsTheFrameAndAnEmptyArea) {
    shell.config.panel_background = color::cyan;
    paint_underneath();
    // A shape that is neither the editor's underline nor its block, so the checks at the end can
    // tell a restored cursor from one that was left.
    pc::write_cursor_shape(0x2B, 0x0C);
    const auto before = snapshot();
    input().check([&] {
        EXPECT_EQ(char_at(1, 1), 0xDB);
        EXPECT_EQ(char_at(80, 25), 0xDB);
        EXPECT_EQ(char_at(1, 13), 0xDB);
        EXPECT_EQ(attr_at(1, 13), color::attribute(color::yellow, color::cyan));
        // The path without its drive, centred on the top row.
        EXPECT_EQ(text_at(36, 1, 7), "PIC.GIF");
        EXPECT_EQ(attr_at(36, 1), color::attribute(color::white, color::cyan));
        const std::string keys = get_message(msg::editor_key_line);
        // Centring as the editor does it: the 7 characters of PIC.GIF start at (80 - 7) / 2 = 36,
        // the column used for the name on the top row.
        const int kx = (80 - static_cast<int>(keys.size())) / 2;
        EXPECT_EQ(text_at(kx, 25, static_cast<int>(keys.size())), keys);
        EXPECT_EQ(attr_at(kx, 25), color::attribute(color::white, color::cyan));
        for (int n = 0; n < 23; ++n) EXPECT_EQ(area_row(n), blank_row()) << "line " << n;
        EXPECT_TRUE(cursor_at(2, 2));
        // Typing over: a visible underline.
        EXPECT_EQ(pc::bios().cursor_start, 6);
        EXPECT_EQ(pc::bios().cursor_end, 7);
        EXPECT_EQ(pc::text_info().attribute, color::attribute(color::light_gray, color::cyan));
    });
    // Unchanged and started empty: Esc leaves at once, without a question.
    input().key(key::escape);
    // Counted just before the call, since the counter goes on from whatever came earlier.
    const int beeps = pc::beep_count();
    EXPECT_FALSE(comment_editor(shell, path, EditorTarget::gif, false));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(pc::bios().cursor_start, 0x2B);
    EXPECT_EQ(pc::bios().cursor_end, 0x0C);
    EXPECT_EQ(pc::beep_count(), beeps);
    EXPECT_TRUE(input().done());
    // The picture was never made, so this shows that leaving without a save creates none.
    EXPECT_FALSE(fs::exists(picture()));
}

TEST_P(CommentEditor, AStoredCommentIsShownThroughTheCellsAndAsksOnLeaving) {
    // The second line holds bytes a terminal would act on, such as bell and escape, and must
    // appear as plain cells. The third is longer than the 78 columns.
    store("First\r\n\x01\x07\x1b\xC4\xFF\r\n" + std::string(100, 'w'));
    // The long line does not fit: the notice at entry takes a key first.
    input().key(' ').check([&] {
        EXPECT_EQ(area_row(0), padded("First"));
        EXPECT_EQ(area_row(1), padded("\x01\x07\x1b\xC4\xFF"));
        EXPECT_EQ(attr_at(2, 3), text_colour());
        EXPECT_EQ(attr_at(6, 3), text_colour());
        // The 100 characters are broken at the area's width: 78 on this line and 22 on the next.
        EXPECT_EQ(area_row(2), std::string(78, 'w'));
        EXPECT_EQ(area_row(3), padded(std::string(22, 'w')));
        EXPECT_EQ(area_row(4), blank_row());
        // A line that fills all 78 columns must not run over the frame at column 80.
        EXPECT_EQ(char_at(80, 4), 0xDB);
        EXPECT_TRUE(cursor_at(2, 2));
    });
    // Nothing was typed, yet a text from the store counts as changed.
    input().key(key::escape).check([] { EXPECT_TRUE(save_question_shown()); }).key('n');
    // The last argument makes the editor begin with the store's text; with false it begins empty,
    // whatever the store holds. The result tells whether a save was made, so N gives false.
    EXPECT_FALSE(comment_editor(shell, path, EditorTarget::store, true));
    EXPECT_TRUE(input().done());
}

TEST_P(CommentEditor, StoredTextBeyondTheAreaIsLeftOut) {
    std::string text;
    // 30 lines for an area of 23: rows 0 to 22 fit, rows 23 to 29 do not.
    for (int i = 0; i < 30; ++i) text += "row " + std::to_string(i) + "\r\n";
    store(text);
    input().check([&] {
        EXPECT_EQ(area_row(0), padded("row 0"));
        EXPECT_EQ(area_row(22), padded("row 22"));
    });
    // The notice at entry, then the question before the shortened text is saved.
    input().key(' ').key(key::alt_q).key('Y');
    EXPECT_TRUE(comment_editor(shell, path, EditorTarget::store, true));
    std::string kept;
    // Line ends stand between lines and not after the last one, which is how the editor hands its
    // text to the store.
    for (int i = 0; i < 23; ++i) kept += (i ? "\r\n" : "") + std::string("row ") + std::to_string(i);
    EXPECT_EQ(comment_store_text(shell), kept);
}

// One long session: each check builds on the text and cursor left by the keys before it, so a step
// put in between changes the columns expected later.
TEST_P(CommentEditor, KeysChangeTheScreenAsTheTextChanges) {
    shell.config.panel_background = color::green;
    int beeps = pc::beep_count();
    input().keys("ABCD").check([&] {
        EXPECT_EQ(area_row(0), padded("ABCD"));
        // Typed over in the console's colours.
        EXPECT_EQ(attr_at(2, 2), text_colour());
        EXPECT_EQ(attr_at(5, 2), text_colour());
        EXPECT_TRUE(cursor_at(6, 2));
    });
    input().key(key::home).key(key::ins).check([] {
        EXPECT_EQ(pc::bios().cursor_start, 0);
        EXPECT_EQ(pc::bios().cursor_end, 7);
    });
    // Inserted at the start, X pushes the line to the right instead of replacing A, and the cursor
    // moves from column 2 to 3.
    input().key('X').check([&] {
        EXPECT_EQ(area_row(0), padded("XABCD"));
        EXPECT_TRUE(cursor_at(3, 2));
    });
    input().key(key::ins).check([] {
        EXPECT_EQ(pc::bios().cursor_start, 6);
        EXPECT_EQ(pc::bios().cursor_end, 7);
    });
    // End puts the cursor behind the D, at column 7; Backspace takes the D away and leaves it at
    // column 6.
    input().key(key::end).key(key::backspace).check([&] {
        EXPECT_EQ(area_row(0), padded("XABC"));
        EXPECT_TRUE(cursor_at(6, 2));
    });
    // After two characters the cursor is at column 4, and Up keeps that column while it climbs
    // from the third line to the first.
    input().key(key::enter).keys("L1").key(key::enter).keys("L2").key(key::up).key(key::up).check([&] {
        EXPECT_TRUE(cursor_at(4, 2));
    });
    // Deleting the first line moves the others up. The row that becomes free must be blank in the
    // text colour, even far to the right, and the cursor stays where it was.
    input().key(key::alt_d).check([&] {
        EXPECT_EQ(area_row(0), padded("L1"));
        EXPECT_EQ(area_row(1), padded("L2"));
        EXPECT_EQ(area_row(2), blank_row());
        EXPECT_EQ(attr_at(60, 3), text_colour());
        EXPECT_TRUE(cursor_at(4, 2));
        EXPECT_EQ(pc::beep_count(), beeps);
    });
    // There is no line above the first one: the key beeps and moves nothing. This is the first
    // beep of the session.
    input().key(key::up).check([&] {
        EXPECT_EQ(pc::beep_count(), beeps + 1);
        EXPECT_TRUE(cursor_at(4, 2));
    });
    // Typing a whole line and more: the last three keys beep and replace column 79.
    input().key(key::home);
    for (int i = 0; i < 80; ++i) input().key('a' + i % 26);
    input().check([&] {
        // One beep from Up and three from the typing. Key 76 is the last to land on column 78;
        // keys 77, 78 and 79 all land on column 79, where the last one stays: 79 % 26 = 1, a "b".
        EXPECT_EQ(pc::beep_count(), beeps + 4);
        EXPECT_EQ(char_at(79, 2), 'a' + 79 % 26);
        EXPECT_EQ(char_at(78, 2), 'a' + 76 % 26);
        EXPECT_EQ(char_at(80, 2), 0xDB);
        EXPECT_TRUE(cursor_at(79, 2));
    });
    // Alt+I left with Esc in the file picker imports nothing.
    input().key(key::alt_i).key(key::escape).check([&] { EXPECT_EQ(area_row(1), padded("L2")); });
    input().key(key::escape).key('n');
    EXPECT_FALSE(comment_editor(shell, path, EditorTarget::store, false));
    EXPECT_TRUE(input().done());
}

TEST_P(CommentEditor, AltILeftWithEscLeavesTheTextUnchangedButCountsAsAChange) {
    // Leaving without a save puts the screen back even with the store as target, unlike a save to
    // the store.
    const auto before = snapshot();
    input().key(key::alt_i).key(key::escape).check([&] {
        EXPECT_EQ(area_row(0), blank_row());
        EXPECT_TRUE(cursor_at(2, 2));
    });
    // Starting an import marks the text changed: leaving asks.
    input().key(key::escape).check([] { EXPECT_TRUE(save_question_shown()); }).key('n');
    EXPECT_FALSE(comment_editor(shell, path, EditorTarget::store, false));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(input().done());
}

TEST_P(CommentEditor, F1ShowsTheEditorHelpAndTypingGoesOnInTheTextColours) {
    shell.config.popup_background = color::cyan;
    shell.config.popup_highlight = color::yellow;
    input().keys("Hello").key(key::f1).check([&] {
        bool title = false;
        // All rows are searched, so the test does not depend on where the help box stands. find()
        // counts from 0 and attr_at() from 1, hence the + 1.
        for (int y = 1; y <= 25; ++y) {
            const auto x = row_text(y).find("The comment editor");
            if (x != std::string::npos) title = attr_at(static_cast<int>(x) + 1, y) == color::attribute(color::yellow, color::cyan);
        }
        EXPECT_TRUE(title);
    });
    // The key that closes the help is used up by it: no x may appear in the text.
    input().key('x').check([&] {
        EXPECT_EQ(area_row(0), padded("Hello"));
        EXPECT_EQ(pc::bios().cursor_start, 6);
    });
    // "Hello" fills columns 2 to 6, so the next character lands on column 7. Its colour shows that
    // the help's own colours were not left in force.
    input().key('!').check([&] {
        EXPECT_EQ(area_row(0), padded("Hello!"));
        EXPECT_EQ(attr_at(7, 2), text_colour());
    });
    // Alt+Q saves without the question that Esc brings.
    input().key(key::alt_q);
    EXPECT_TRUE(comment_editor(shell, path, EditorTarget::store, false));
    EXPECT_EQ(comment_store_text(shell), "Hello!");
}

TEST_P(CommentEditor, SavingWritesTheCommentAtTheEndOfTheGif) {
    dir.file("PIC.GIF", gif_plain);
    paint_underneath();
    const auto before = snapshot();
    input().keys("Hi").key(key::alt_q);
    EXPECT_TRUE(comment_editor(shell, path, EditorTarget::gif, false));
    EXPECT_EQ(testing_support::file_contents(picture()), written_directly(gif_plain, "Hi"));
    // Checks the bytes themselves, independent of the writer that made the reference. The length 7
    // is needed for the NUL before the trailer.
    EXPECT_TRUE(ends_with(testing_support::file_contents(picture()), std::string("\x21\xFE\x02Hi\x00\x3B", 7)));
    EXPECT_EQ(snapshot(), before);
}

// The line ends an editor text has before its line n, when all lines above are empty.
std::string line_ends(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\r\n";
    return s;
}

TEST_P(CommentEditor, EscAndYesSavesTheLinesAsTheyAre) {
    struct Saved {
        const char* name;
        std::vector<int> keys;  // before Esc and Y
        std::string comment;
    };
    // 22 Downs reach the last line from the first; the two more must stay there. The z then has 22
    // line ends before it.
    std::vector<int> to_the_last_line(24, key::down);
    to_the_last_line.push_back('z');
    // Blanks at the end of a line are dropped, empty lines between others are kept, and a text of
    // nothing but blanks is saved as the message for an empty comment.
    const std::vector<Saved> cases = {
        {"lines_with_an_empty_one_between", {'A', 'B', ' ', ' ', key::enter, key::enter, 'C', 'D'}, "AB\r\n\r\nCD"},
        {"blank_text", {' ', ' ', key::enter, ' '}, get_message(msg::empty_comment)},
        {"text_on_the_last_line", to_the_last_line, line_ends(22) + "z"},
    };
    for (const Saved& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, as the save before has added a comment to it.
        dir.file("PIC.GIF", gif_plain);
        for (int key : c.keys) input().key(key);
        input().key(key::escape).check([] { EXPECT_TRUE(save_question_shown()); }).key('y');
        EXPECT_TRUE(comment_editor(shell, path, EditorTarget::gif, false));
        EXPECT_EQ(testing_support::file_contents(picture()), written_directly(gif_plain, c.comment));
    }
}

TEST_P(CommentEditor, SavingToTheStoreLeavesTheEditorOnTheScreen) {
    // The editor is opened empty over this text, so the save must replace it as a whole: nothing
    // of "old text" may remain.
    store("old text");
    input().keys("AB").key(key::enter).keys("CD").key(key::alt_q);
    EXPECT_TRUE(comment_editor(shell, path, EditorTarget::store, false));
    EXPECT_EQ(comment_store_text(shell), "AB\r\nCD");
    // The caller puts its own screen back.
    EXPECT_EQ(text_at(36, 1, 7), "PIC.GIF");
    EXPECT_EQ(area_row(1), padded("CD"));
    EXPECT_FALSE(fs::exists(picture()));
}

TEST_P(CommentEditor, ASwapFileThatCannotTakeTheTextIsNoSave) {
    // With a page frame the text goes to expanded memory and no swap file is written, so the fault
    // would never strike.
    if (shell.store.ems_frame != 0) GTEST_SKIP() << "expanded memory always takes a text of one screen";
    // Set from inside the script, after the typing, so that the save meets the fault and not a
    // write made while the editor starts.
    input().keys("AB").check([] { pc::dos::inject_file_fault(pc::dos::FileFault::write, 1, ENOSPC); });
    input().key(key::alt_q).check([] {
        EXPECT_NE(row_text(11).find("Error writing"), std::string::npos) << row_text(11);
        EXPECT_NE(row_text(11).find("PICTRA.VM2"), std::string::npos) << row_text(11);
        EXPECT_NE(row_text(12).find("No space left on device"), std::string::npos) << row_text(12);
    });
    input().key(' ');
    EXPECT_FALSE(comment_editor(shell, path, EditorTarget::store, false));
    // The faults are not part of this test's objects, so they are cleared by hand before another
    // test can meet them.
    pc::dos::clear_file_faults();
    EXPECT_TRUE(input().done());
}

TEST_P(CommentEditor, LeavingTheStoreTargetWithoutSavingKeepsTheStore) {
    store("kept");
    // The typed text must stay in the editor until a save: had it gone to the store while typing,
    // "kept" would be lost.
    input().keys("new").key(key::escape).key('N');
    EXPECT_FALSE(comment_editor(shell, path, EditorTarget::store, false));
    EXPECT_EQ(comment_store_text(shell), "kept");
}

TEST_P(CommentEditor, NoOnANewGifCommentLeavesThePictureAlone) {
    dir.file("PIC.GIF", gif_plain);
    input().keys("abc").key(key::escape).key('n');
    EXPECT_FALSE(comment_editor(shell, path, EditorTarget::gif, false));
    EXPECT_EQ(testing_support::file_contents(picture()), gif_plain);
}

// The whole edit: the picture keeps its comment until a save replaces it; leaving
// without saving has nothing to put back.
TEST_P(CommentEditor, LeavingAnEditWithoutSavingLeavesThePictureUntouched) {
    const std::string original = editor_gif_with_comment("ABC");
    // Both rounds must bring the question, even the one without a key typed, because a text that
    // came from the picture counts as changed.
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "unchanged");
        dir.file("PIC.GIF", original);
        // Runs while the editor is open: the comment is on the screen and still in the file, and
        // no second file stands beside the picture.
        input().check([&] {
            EXPECT_EQ(area_row(0), padded("ABC"));
            EXPECT_EQ(testing_support::file_contents(picture()), original);
            EXPECT_FALSE(fs::exists(backup()));
            EXPECT_EQ(file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
        });
        // Typing and then deleting the line leaves an empty text, the change that would cost the
        // picture most if it were written.
        if (changed) input().key(key::end).keys("DEF").key(key::alt_d);
        input().key(key::escape).check([] { EXPECT_TRUE(save_question_shown()); }).key('N');
        edit_gif_comment(shell, path);
        EXPECT_EQ(testing_support::file_contents(picture()), original);
        EXPECT_FALSE(fs::exists(backup()));
        EXPECT_TRUE(input().done());
    }
}

TEST_P(CommentEditor, SavingAnEditWritesTheNewComment) {
    struct Edit {
        std::string stored;
        std::vector<int> keys;
        std::string saved;
    };
    // The literals with C4h are split before the B, which is a hexadecimal digit and would
    // otherwise be read as part of the escape. Even the first edit, without a key, changes the
    // file: its comment moves from before the image to the end.
    const std::vector<Edit> edits = {
        {"ABC", {}, "ABC"},
        {"ABC", {key::end, 'D', key::enter, 'x'}, "ABCD\r\nx"},
        // A code page 437 comment's bytes of 80h and above are kept.
        {"A\xC4" "B\r\n\xDB\xDB", {}, "A\xC4" "B\r\n\xDB\xDB"},
        {"gone", {key::alt_d}, ""},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.stored);
        dir.file("PIC.GIF", editor_gif_with_comment(e.stored));
        for (int key : e.keys) input().key(key);
        input().key(key::alt_q);
        edit_gif_comment(shell, path);
        const std::string saved = e.saved.empty() ? get_message(msg::empty_comment) : e.saved;
        // The reference starts from the picture without a comment, so equality proves that the old
        // comment is gone and not merely followed by a new one.
        EXPECT_EQ(testing_support::file_contents(picture()), written_directly(gif_header + gif_image + "\x3B", saved));
        EXPECT_FALSE(fs::exists(backup()));
    }
}

TEST_P(CommentEditor, AFailedSaveOfAnEditBringsTheEditorBackWithTheText) {
    const std::string original = editor_gif_with_comment("ABC");
    dir.file("PIC.GIF", original);
    // Typed over "ABC", the text becomes "new" and a blank, with the cursor at column 6. The fault
    // is set only then, so reading the picture and opening the editor are not disturbed.
    input().keys("new ").check([] { pc::dos::inject_file_fault(pc::dos::FileFault::write, 1, ENOSPC); });
    // The save's notice takes one key; then the editor is back with the text.
    input().key(key::alt_q).check([] { EXPECT_NE(row_text(12).find("No space left on device"), std::string::npos); });
    // The blank only closes the notice. Had it been typed, the cursor would stand at column 7.
    // Clearing the fault here lets the second Alt+Q succeed within the same call.
    input().key(' ').check([&] {
        EXPECT_EQ(area_row(0), padded("new"));
        EXPECT_EQ(text_at(36, 1, 7), "PIC.GIF");
        EXPECT_TRUE(cursor_at(6, 2));
        EXPECT_EQ(testing_support::file_contents(picture()), original);
        pc::dos::clear_file_faults();
    });
    // The cause mended, the same text saves.
    input().key(key::alt_q);
    edit_gif_comment(shell, path);
    // Cleared again in case the script ended before the check that does it.
    pc::dos::clear_file_faults();
    EXPECT_EQ(testing_support::file_contents(picture()), written_directly(gif_header + gif_image + "\x3B", "new"));
    EXPECT_FALSE(fs::exists(backup()));
    EXPECT_TRUE(input().done());
}

TEST_P(CommentEditor, AFailedSaveCanBeLeftKnowinglyAndLosesNothingOnDisk) {
    const std::string original = editor_gif_with_comment("ABC");
    dir.file("PIC.GIF", original);
    // Here the rename fails instead of a write, so the listing at the end also shows that no
    // half-finished file is left beside the picture.
    input().keys("new ").check([] { pc::dos::inject_file_fault(pc::dos::FileFault::rename, 1, EROFS); });
    // The blank closes the notice of the failed save; the editor is then back, and Esc asks again.
    input().key(key::alt_q).key(' ');
    input().key(key::escape).check([] { EXPECT_TRUE(save_question_shown()); }).key('N');
    edit_gif_comment(shell, path);
    pc::dos::clear_file_faults();
    EXPECT_EQ(testing_support::file_contents(picture()), original);
    EXPECT_EQ(file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
    EXPECT_TRUE(input().done());
}

// One way through the question. The keys come first and the clicks after them, and the last of
// them all must be the one that answers, or the box would still wait for input.
struct Answer {
    const char* name;
    std::vector<int> keys;
    std::vector<std::pair<int, int>> clicks;  // 0-based cells, after the keys
    // The capital letter, whichever case was typed or if the answer was clicked.
    int expected;
};

// A fixture of its own, with the same members, for tests that call the question directly without
// opening the editor.
class SaveQuestion : public CommentEditor {};

TEST_P(SaveQuestion, ShowsTheBoxAndTakesOnlyYOrN) {
    // Clicks count from 0 and the screen checks from 1: cell 47 is column 48, the first of "<Y>",
    // and cell 58 is column 59, the last of "<N>". In the last case cells 50 and 46 lie just right
    // and left of "<Y>" and row 11 just below it; only the fourth click answers.
    const std::vector<Answer> answers = {
        {"y", {'y'}, {}, 'Y'},
        {"upper_n", {'N'}, {}, 'N'},
        {"other_keys_first", {'x', key::enter, key::f1, key::escape, 'n'}, {}, 'N'},
        {"click_on_y", {}, {{47, 10}}, 'Y'},
        {"click_on_the_last_cell_of_n", {}, {{58, 10}}, 'N'},
        {"clicks_beside_the_answers", {'q'}, {{50, 10}, {46, 10}, {48, 11}, {57, 10}}, 'N'},
    };
    shell.config.popup_background = color::light_gray;
    shell.config.popup_color = color::blue;
    shell.config.popup_highlight = color::light_red;
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.name);
        // Painted again for each answer, so every round starts from the same screen.
        paint_underneath();
        const auto before = snapshot();
        // Queued before the answer's keys and clicks, so it sees the box as it first appears.
        input().check([&] {
            // The question stands from column 18; a blank keeps it off the frame.
            EXPECT_EQ(char_at(16, 10), 0xDA);
            EXPECT_EQ(attr_at(16, 10), color::attribute(color::black, color::light_gray));
            EXPECT_EQ(char_at(17, 11), ' ');
            const auto box = testing_support::box_on_row(10);
            // Without a box there is nothing to measure: this ends the check, not the test, and
            // the keys that follow still answer the question.
            ASSERT_TRUE(box.has_value());
            std::string question = get_message(msg::save_changed_comment_question);
            testing_support::expect_held_with_blank(*box, 11, question.substr(0, question.find_last_not_of(' ') + 1));
            testing_support::expect_held_with_blank(*box, 11, "<N>");
            EXPECT_EQ(char_at(62, 12), 0xD9);
            EXPECT_EQ(attr_at(62, 12), color::attribute(color::white, color::light_gray));
            // The box covers columns 16 to 62. The cells right beside it must still show the
            // letter painted on row 11.
            EXPECT_EQ(char_at(15, 11), 'a' + 11);
            EXPECT_EQ(char_at(63, 11), 'a' + 11);
            EXPECT_TRUE(save_question_shown());
            EXPECT_EQ(attr_at(18, 11), color::attribute(color::blue, color::light_gray));
            EXPECT_EQ(attr_at(48, 11), color::attribute(color::light_red, color::light_gray));
            EXPECT_EQ(attr_at(59, 11), color::attribute(color::light_red, color::light_gray));
        });
        for (int key : a.keys) {
            input().key(key);
            // No key but the answers closes the box, and F1 brings no help.
            if (key != 'y' && key != 'Y' && key != 'n' && key != 'N')
                input().check([] { EXPECT_TRUE(save_question_shown()); });
        }
        // Clicks beside the answers must be passed over, or confirm_save() would return before the
        // last one.
        for (auto [column, row] : a.clicks) input().click(column, row);
        EXPECT_EQ(confirm_save(shell), a.expected);
        EXPECT_EQ(snapshot(), before);
        // The release of a click that answered may still be on its way.
        if (a.clicks.empty()) {
            EXPECT_TRUE(input().done());
        }
    }
}

// A suite's parameters belong to its fixture's name, so those given for CommentEditor do not reach
// this derived one.
INSTANTIATE_TEST_SUITE_P(Stores, SaveQuestion, ::testing::Values("", "ems=off"),
                         [](const auto& param_info) { return std::string(*param_info.param ? "swap_files" : "ems"); });

}  // namespace
