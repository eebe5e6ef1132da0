// The E command on a GIF through its screens: the offers, the editor with the
// comment taken out, leaving with and without saving.
#include <gtest/gtest.h>

#include <cerrno>

#include "pictra/message_ids.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_program_directory.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/gif_comment_write.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/store_forms.h"
#include "tests/support/file_contents.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"

using namespace gif_fixtures;
using testing_support::attr_at;
using testing_support::char_at;
using testing_support::centred_column;
using testing_support::centred_text;
using testing_support::text_at;
namespace fs = std::filesystem;

namespace {


const std::string gif_head = header(), gif_image = image();
// The comment stands in front of the image here, so a save that moves it to the end shows in the
// bytes. This string is built from the two above and has to stay below them, as objects in one
// file are initialised in the order they are defined.
const std::string with_abc = gif_head + bytes({0x21, 0xFE, 3, 'A', 'B', 'C', 0}) + gif_image + trailer;

class GifCommentEdit : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, GifCommentEdit, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(GifCommentEdit, LeavingTheEditorWithoutSavingLeavesThePictureUntouched) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", with_abc);
    Session s(dir.path());
    bool in_editor = false;
    // The check runs once the editor waits for its first key: the comment is already loaded, yet
    // the picture still holds it and no IMAGE.TMP exists. Escape then raises the question about
    // saving, and N leaves without it.
    s.input()
        .check([&] {
            in_editor = true;
            EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), with_abc);
            EXPECT_FALSE(fs::exists(s.program_directory() / "IMAGE.TMP"));
        })
        .key(key::escape)
        .key('N');
    edit_gif_comment(s.shell, "C:PIC.GIF");
    EXPECT_TRUE(in_editor);
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), with_abc);
    EXPECT_FALSE(fs::exists(s.program_directory() / "IMAGE.TMP"));
    // The distance from the first entry to the end iterator counts the directory's entries; one
    // means that no temporary file or backup was left beside the picture.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

TEST_P(GifCommentEdit, SavingWritesTheCommentBackAtTheEnd) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", with_abc);
    Session s(dir.path());
    s.input().key(key::alt_q);
    edit_gif_comment(s.shell, "C:PIC.GIF");
    // Even unedited text changes the file when saved: the comment is taken out from in front of
    // the image and written again just before the trailer.
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), gif_head + gif_image + bytes({0x21, 0xFE, 3, 'A', 'B', 'C', 0, 0x3B}));
    EXPECT_FALSE(fs::exists(s.program_directory() / "IMAGE.TMP"));
}

TEST_P(GifCommentEdit, AGif87aIsOfferedANewCommentAndSavingUpgradesIt) {
    testing_support::TempDir dir;
    const std::string old = header("GIF87a") + gif_image + trailer;
    dir.file("OLD.GIF", old);
    Session s(dir.path());
    auto expect_offer = [] {
        std::string a = format_message(msg::cannot_hold_comment, {"C:OLD.GIF"});  // the path as given
        // The box's width follows the question, not the line with the path. A question of 50
        // characters gives half = 25, so the corners stand at columns 12 and 67.
        int half = message_length(msg::new_comment_question) / 2;
        EXPECT_EQ(char_at(37 - half, 10), 0xDA);
        EXPECT_EQ(char_at(42 + half, 13), 0xD9);
        EXPECT_EQ(centred_text(11, a), a);
        EXPECT_EQ(text_at(53, 12, 3), "<Y>");
        EXPECT_EQ(text_at(62, 12, 3), "<N>");
        EXPECT_EQ(attr_at(62, 12), color::attribute(color::white, color::light_gray));
    };
    // A small n refuses just as the capital does in the other tests, and the picture has to keep
    // its GIF87a signature.
    s.input().check(expect_offer).keys("n");
    edit_gif_comment(s.shell, "C:OLD.GIF");
    EXPECT_EQ(testing_support::file_contents(dir.path() / "OLD.GIF"), old);

    // The y opens an empty editor, the next two keys are the comment's text, and Alt+Q saves it.
    // The signature changes with this save, not with the answer to the offer.
    s.input().check(expect_offer).keys("yHi").key(key::alt_q);
    edit_gif_comment(s.shell, "C:OLD.GIF");
    EXPECT_EQ(testing_support::file_contents(dir.path() / "OLD.GIF"),
              "GIF89a" + old.substr(6, old.size() - 7) + bytes({0x21, 0xFE, 2, 'H', 'i', 0, 0x3B}));
}

TEST_P(GifCommentEdit, AGif89aWithoutCommentIsOfferedOne) {
    testing_support::TempDir dir;
    const std::string plain = gif_head + gif_image + trailer;
    dir.file("PIC.GIF", plain);
    Session s(dir.path());
    bool seen = false;
    // The x is no answer, so the offer stays up until the N. Had x closed it, the N would be left
    // in the queue and done() at the end would fail.
    s.input()
        .check([&] {
            seen = true;
            int half = message_length(msg::new_comment_question) / 2;
            // The left corner is one column further right than in the offer for a GIF87a, while
            // the right corner is worked out the same way.
            EXPECT_EQ(char_at(38 - half, 10), 0xDA);
            EXPECT_EQ(char_at(42 + half, 13), 0xD9);
            std::string m50 = get_message(msg::no_comment);
            EXPECT_EQ(centred_text(11, m50), m50);
            EXPECT_EQ(attr_at(centred_column(m50), 11), color::attribute(color::black, color::light_gray));
            EXPECT_EQ(text_at(53, 12, 3), "<Y>");
        })
        .keys("xN");
    edit_gif_comment(s.shell, "C:PIC.GIF");
    EXPECT_TRUE(seen);
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), plain);
    EXPECT_TRUE(s.input().done());
}

TEST_P(GifCommentEdit, APictureThatCannotBeOpened) {
    testing_support::TempDir dir;
    Session s(dir.path());
    bool seen = false;
    s.input()
        .check([&] {
            seen = true;
            std::string text = format_message(msg::cannot_open, {"C:GONE.GIF"});
            // A text of 30 characters gives half = 15, so the notice spans columns 23 to 57. The
            // row below it starts one column further in with 0xDC, and column 58 must not belong
            // to the box any more.
            int half = static_cast<int>(text.size()) / 2;
            EXPECT_EQ(char_at(38 - half, 11), 0xDB);
            EXPECT_EQ(char_at(42 + half, 11), 0xDB);
            EXPECT_EQ(char_at(39 - half, 12), 0xDC);
            EXPECT_NE(char_at(43 + half, 11), 0xDB);
            EXPECT_EQ(centred_text(11, text), text);
            EXPECT_EQ(attr_at(centred_column(text), 11), color::attribute(color::yellow, color::black));
        })
        .key(' ');
    edit_gif_comment(s.shell, "C:GONE.GIF");
    EXPECT_TRUE(seen);
}

// The picture is changed only by the save: a save that cannot put the new
// picture in place tells the user and brings the editor back with the text.
TEST_P(GifCommentEdit, AFailedSaveTellsTheUserAndKeepsThePicture) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", with_abc);
    Session s(dir.path());
    std::string notice;
    // The fault is set before the edit and cleared straight after it, so that it hits the renaming
    // done by the save and cannot reach a later test.
    pc::dos::inject_file_fault(pc::dos::FileFault::rename, 1, EIO);
    // Alt+Q runs into the fault, the space dismisses the notice, and the second check finds the
    // editor open again with its text. Escape and N are needed after that because the failed save
    // did not end the edit.
    s.input()
        .key(key::alt_q)
        .check([&] { notice = testing_support::row_text(11); })
        .key(' ')
        .check([&] {
            EXPECT_EQ(text_at(2, 2, 3), "ABC");
            EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), with_abc);
        })
        .key(key::escape)
        .key('N');
    edit_gif_comment(s.shell, "C:PIC.GIF");
    pc::dos::clear_file_faults();
    EXPECT_NE(notice.find("Error writing PIC.GIF"), std::string::npos) << notice;
    EXPECT_TRUE(s.input().done());
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), with_abc);
    EXPECT_FALSE(fs::exists(s.program_directory() / "IMAGE.TMP"));
    // The new picture that could not be put in place must not stay behind under another name.
    EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
}

// A comment larger than the editor (30 lines of 104 characters): said at entry,
// and saved shortened only after the question naming what is lost.
TEST_P(GifCommentEdit, ACommentLargerThanTheEditorIsSavedShortenedOnlyAfterTheQuestion) {
    std::vector<std::string> lines;
    std::string stored;
    for (int n = 0; n < 30; ++n) {
        lines.push_back(std::string(104, static_cast<char>('A' + n % 26)));
        stored += (n ? "\r\n" : "") + lines.back();
    }
    const std::string original = gif_head + comment_extension(stored) + gif_image + trailer;
    // What the editor holds: each line in 78 and 26, as far as 23 lines go.
    std::string shortened;
    for (int row = 0; row < 23; ++row) {
        const std::string& line = lines[static_cast<size_t>(row / 2)];
        shortened += (row ? "\r\n" : "") + (row % 2 == 0 ? line.substr(0, 78) : line.substr(78));
    }
    testing_support::TempDir dir;
    dir.file("PIC.GIF", original);
    Session s(dir.path());
    // Line breaks are not counted: 30 * 104 = 3120 characters, of which 11 * 104 + 78 = 1222 fit,
    // so 1898 are lost.
    const std::string question = format_message(msg::shortened_save_loss, {3120L - (11 * 104 + 78), 3120L});
    std::string entry_line1, entry_line2, asked, answers;
    // The notice at entry takes the space. Alt+Q raises the question, and n leads back to the
    // editor with the picture untouched. Escape and Y is the other way to save and has to raise
    // the same question; the last Y accepts the loss.
    s.input()
        .check([&] {
            entry_line1 = testing_support::row_text(11);
            entry_line2 = testing_support::row_text(12);
        })
        .key(' ')
        .key(key::alt_q)
        .check([&] {
            asked = testing_support::row_text(11);
            answers = text_at(53, 12, 3) + text_at(62, 12, 3);
        })
        .key('n')
        .check([&] {
            EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), original);
            EXPECT_EQ(text_at(2, 2, 78), lines[0].substr(0, 78));  // back in the editor
        })
        .key(key::escape)
        .key('Y')
        .check([] { EXPECT_NE(testing_support::row_text(11).find("Saving keeps only"), std::string::npos); })
        .key('Y');
    edit_gif_comment(s.shell, "C:PIC.GIF");
    EXPECT_TRUE(s.input().done());
    EXPECT_NE(entry_line1.find(get_message(msg::editor_cannot_hold_comment)), std::string::npos) << entry_line1;
    EXPECT_NE(entry_line2.find(get_message(msg::editor_cannot_hold_how)), std::string::npos) << entry_line2;
    EXPECT_NE(asked.find(question), std::string::npos) << asked;
    EXPECT_NE(asked.find("1898 of 3120"), std::string::npos) << asked;
    EXPECT_EQ(answers, "<Y><N>");
    // The expected picture is made by the writer itself from the shortened text. That text is 1222
    // characters and 22 line breaks, 1266 bytes, more than one block of at most 255 can hold, so
    // the division into blocks need not be repeated here.
    dir.file("REF.GIF", gif_head + gif_image + trailer);
    ASSERT_TRUE(write_gif_comment(s.shell, "C:REF.GIF", shortened));
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), testing_support::file_contents(dir.path() / "REF.GIF"));
}

// The comment store ends a text at its first NUL: what follows it in the picture
// is counted as lost too, so the shortening is asked about.
TEST_P(GifCommentEdit, TextAfterANulInTheCommentIsAskedAboutBeforeItIsLost) {
    // The NUL is added as a single character because a literal with a NUL inside would be cut off
    // there when made into a string. The comment has 5 + 1 + 15 = 21 characters; five are kept, so
    // the question names 16 of 21 as lost, the NUL included.
    const std::string stored = std::string("Title") + '\0' + " and forty more";
    const std::string original = gif_head + comment_extension(stored) + gif_image + trailer;
    testing_support::TempDir dir;
    dir.file("PIC.GIF", original);
    Session s(dir.path());
    std::string entry_line, asked;
    s.input()
        .check([&] { entry_line = testing_support::row_text(11); })
        .key(' ')
        .key(key::alt_q)
        .check([&] { asked = testing_support::row_text(11); })
        .key('n')
        .key(key::escape)
        .key('N');
    edit_gif_comment(s.shell, "C:PIC.GIF");
    EXPECT_TRUE(s.input().done());
    EXPECT_NE(entry_line.find(get_message(msg::editor_cannot_hold_comment)), std::string::npos) << entry_line;
    EXPECT_NE(asked.find(format_message(msg::shortened_save_loss, {16L, 21L})), std::string::npos) << asked;
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), original);
}

// A comment that fits goes back byte for byte, without notice or question.
TEST_P(GifCommentEdit, ACommentThatFitsIsSavedWithoutAQuestion) {
    std::string stored;
    // This is the largest comment that still fits: 23 rows of 78 characters, the letters a to w.
    // One more row or column would bring up the notice at entry.
    for (int n = 0; n < 23; ++n) stored += (n ? "\r\n" : "") + std::string(78, static_cast<char>('a' + n));
    const std::string original = gif_head + comment_extension(stored) + gif_image + trailer;
    testing_support::TempDir dir;
    dir.file("PIC.GIF", original);
    Session s(dir.path());
    // With Alt+Q as the one key in the queue, nothing is there to answer a notice or a question.
    s.input().key(key::alt_q);
    edit_gif_comment(s.shell, "C:PIC.GIF");
    EXPECT_TRUE(s.input().done());
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), gif_head + gif_image + comment_extension(stored) + trailer);
}

// Another program (or a second shell) changed the comment while the editor was
// open: the save does not cut into the picture as it is now, says so, and the
// editor comes back.
TEST_P(GifCommentEdit, AChangeMadeMeanwhileIsNotOverwritten) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", with_abc);
    Session s(dir.path());
    // Their comment differs in text and in place: the image now begins where the old comment
    // stood. A save that trusted the position read at entry would cut into the image.
    const std::string theirs = gif_head + gif_image + comment_extension("Theirs") + trailer;
    std::string notice;
    // The first check acts instead of testing: it rewrites the picture after the editor has read
    // the comment. The X then replaces the A, and XBC must still be there once the notice is
    // dismissed.
    s.input()
        .check([&] { dir.file("PIC.GIF", theirs); })
        .keys("X")
        .key(key::alt_q)
        .check([&] { notice = testing_support::row_text(11) + testing_support::row_text(12); })
        .key(' ')
        .check([&] { EXPECT_EQ(text_at(2, 2, 3), "XBC"); })
        .key(key::escape)
        .key('N');
    edit_gif_comment(s.shell, "C:PIC.GIF");
    EXPECT_TRUE(s.input().done());
    EXPECT_NE(notice.find(format_message(msg::changed_meanwhile, {"PIC.GIF"})), std::string::npos) << notice;
    EXPECT_NE(notice.find(get_message(msg::changed_meanwhile_not_saved)), std::string::npos) << notice;
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), theirs);
}

}  // namespace
