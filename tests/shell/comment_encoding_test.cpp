// Comments in both encodings through the shell: what the screen shows of them,
// what a save leaves on disk, and what independent readers make of the text
// the editor wrote.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/comment_editor.h"
#include "shell/gif_comment.h"
#include "shell/jpeg_comment.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/jpeg_library.h"
#include "tests/support/file_contents.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"

using namespace gif_fixtures;
using testing_support::attr_at;
using testing_support::char_at;

namespace {

// The parts shared by all the GIF pictures below; a comment goes either before or after the image.
const std::string h = header(), i = image();
constexpr int a_umlaut = 0x84;  // the key of ä: its code page 437 byte

// One comment and what must become of it: the tests load the same bytes, compare the screen with
// the cells, and compare the file with one of the two saved forms.
struct EncodingCase {
    const char* name;
    std::string comment;  // the picture's bytes
    std::string cells;    // what the screen shows, a cell a character
    std::string kept;     // saved without a change
    std::string edited;   // saved after End, ä and !
};

// Text that is valid UTF-8, plain ASCII included, stays UTF-8, and anything else is taken as code
// page 437. A character outside the code page shows as FEh but keeps its bytes in a save. In
// "cut_utf8" the lone C3h makes the text code page 437; it is saved as a blank, which is dropped
// at the end of the line but kept before the '!'.
const std::vector<EncodingCase> cases = {
    {"ascii", "Hello, world", "Hello, world", "Hello, world", "Hello, world\xC3\xA4!"},
    {"utf8_in_the_code_page", "Caf\xC3\xA9 in Z\xC3\xBCrich", "Caf\x82 in Z\x81rich", "Caf\xC3\xA9 in Z\xC3\xBCrich",
     "Caf\xC3\xA9 in Z\xC3\xBCrich\xC3\xA4!"},
    {"utf8_outside_it", "\xE2\x82\xAC 5, \xE6\x97\xA5\xE6\x9C\xAC", "\xFE 5, \xFE\xFE",
     "\xE2\x82\xAC 5, \xE6\x97\xA5\xE6\x9C\xAC", "\xE2\x82\xAC 5, \xE6\x97\xA5\xE6\x9C\xAC\xC3\xA4!"},
    // Code page 437 as ever: bytes of 80h and above are saved as spaces, and
    // such a character cannot be typed.
    {"code_page_437", "Caf\x82 in Z\x81rich", "Caf\x82 in Z\x81rich", "Caf  in Z rich", "Caf  in Z rich!"},
    {"cut_utf8", "Caf\xC3", "Caf\xC3", "Caf", "Caf !"},
};

class CommentEncodings : public testing::TestWithParam<EncodingCase> {};
INSTANTIATE_TEST_SUITE_P(Comments, CommentEncodings, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<EncodingCase>& p) { return std::string(p.param.name); });

// The loaded comment stands before the image and the saved one after it, so the files differ even
// if the text is the same.
std::string gif_with(const std::string& comment) { return h + comment_extension(comment) + i + trailer; }
std::string gif_saved(const std::string& comment) { return h + i + comment_extension(comment) + trailer; }

// Checks character and attribute of each cell from column x on. The blank required after the last
// cell catches a character of several bytes that was drawn as several cells.
void expect_cells(int x, int y, const std::string& cells, uint8_t attribute) {
    for (size_t k = 0; k < cells.size(); ++k) {
        const int at = x + static_cast<int>(k);
        EXPECT_EQ(char_at(at, y), static_cast<uint8_t>(cells[k])) << "column " << at;
        EXPECT_EQ(attr_at(at, y), attribute) << "column " << at;
    }
    // Nothing more than one cell a character.
    EXPECT_EQ(char_at(x + static_cast<int>(cells.size()), y), ' ');
}

// The GIF comment is still on the screen when its call returns and is checked afterwards. The JPEG
// call waits for a key, so its check has to run from the input queue.
TEST_P(CommentEncodings, AreShownACellACharacterOnEnter) {
    const EncodingCase& c = GetParam();
    testing_support::TempDir dir;
    dir.file("PIC.GIF", gif_with(c.comment));
    dir.file("PIC.JPG", shell_test::library_jpeg(8, 8, false, {c.comment}));
    Session s(dir.path());
    // The mask keeps the low three bits of the background, so that 9 would become 1.
    const uint8_t shown = color::attribute(color::white, s.shell.config.panel_background & 7);
    EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", true), 1);
    expect_cells(1, 1, c.cells, shown);
    // Set by the queued check: without it, the test would also pass if the check never ran.
    bool checked = false;
    s.input()
        .check([&] {
            expect_cells(1, 1, c.cells, shown);
            checked = true;
        })
        .key(' ');
    copy_jpeg_comment(s.shell, "C:PIC.JPG", true);
    EXPECT_TRUE(checked);
}

// The text is saved without a change. A character that the screen can show just as FEh must still
// come out with its own bytes.
TEST_P(CommentEncodings, AreLoadedIntoTheEditorAndKeptByASave) {
    const EncodingCase& c = GetParam();
    testing_support::TempDir dir;
    dir.file("PIC.GIF", gif_with(c.comment));
    Session s(dir.path());
    const uint8_t text = color::attribute(color::light_gray, s.shell.config.panel_background);
    bool checked = false;
    s.input()
        .check([&] {
            expect_cells(2, 2, c.cells, text);
            checked = true;
        })
        .key(key::alt_q);
    edit_gif_comment(s.shell, "C:PIC.GIF");
    EXPECT_TRUE(checked);
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), gif_saved(c.kept));
}

// The same three keys are given to each comment. In UTF-8 the key 84h is saved as C3 A4; in a code
// page 437 text it is ignored, and the '!' after it is still taken.
TEST_P(CommentEncodings, AreSavedInTheirEncodingAfterAChange) {
    const EncodingCase& c = GetParam();
    testing_support::TempDir dir;
    dir.file("PIC.GIF", gif_with(c.comment));
    Session s(dir.path());
    s.input().key(key::end).key(a_umlaut).key('!').key(key::alt_q);
    edit_gif_comment(s.shell, "C:PIC.GIF");
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), gif_saved(c.edited));
}

// A line of the editor holds 78 characters whatever their bytes.
TEST(CommentEncoding, AnEditorLineHolds78CharactersOfSeveralBytes) {
    testing_support::TempDir dir;
    std::string line;
    // 78 characters of three bytes make 234 bytes. Were the line measured in bytes, it would be
    // full after 26 of them and "next" would stand further down.
    for (int k = 0; k < 78; ++k) line += "\xE6\x97\xA5";
    dir.file("PIC.GIF", gif_with(line + "\r\nnext"));
    Session s(dir.path());
    bool checked = false;
    s.input()
        .check([&] {
            // Columns 2 and 79 are the first and last of the line, so all 78 characters are on one
            // row.
            EXPECT_EQ(char_at(2, 2), 0xFE);
            EXPECT_EQ(char_at(79, 2), 0xFE);
            EXPECT_EQ(testing_support::text_at(2, 3, 4), "next");
            checked = true;
        })
        .key(key::alt_q);
    edit_gif_comment(s.shell, "C:PIC.GIF");
    EXPECT_TRUE(checked);
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), gif_saved(line + "\r\nnext"));
}

// 254 letters and an é: the é would straddle the end of a full sub-block, so
// the first one ends before it.
TEST(CommentEncoding, ASubBlockEndsBeforeACharacterItCannotHoldWhole) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", h + i + trailer);
    Session s(dir.path());
    // A sub-block holds at most 255 bytes. Cut there, the first would take the 254 letters and C3h
    // and leave A9h to the second; instead the sizes are 254 and 3.
    const std::string text = std::string(254, 'A') + "\xC3\xA9" + "B";
    ASSERT_TRUE(write_gif_comment(s.shell, "C:PIC.GIF", text));
    const std::string expected = h + i + bytes({0x21, 0xFE, 254}) + std::string(254, 'A') + bytes({3, 0xC3, 0xA9}) +
                                 "B" + bytes({0, 0x3B});
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), expected);
    // The second sub-block starts with the é's first byte: shown all the same.
    EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", true), 1);
    // 254 is three rows of 80 and 14 more, so the é falls in column 15 of row 4.
    EXPECT_EQ(char_at(15, 4), 0x82);
    EXPECT_EQ(char_at(16, 4), 'B');
}

// A character that another program cut between two sub-blocks is one cell.
TEST(CommentEncoding, ACharacterCutBetweenSubBlocksIsShownWhole) {
    testing_support::TempDir dir;
    // The first sub-block holds 'A' and C3h, the second A9h and 'B': the two bytes of the é have
    // to be joined before they are converted.
    dir.file("PIC.GIF", h + bytes({0x21, 0xFE, 2, 'A', 0xC3, 2, 0xA9, 'B', 0}) + i + trailer);
    Session s(dir.path());
    EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", true), 1);
    // The blank after the 'B' shows that the text takes three cells. The literal is split because
    // 'B' would otherwise be read as another hex digit.
    EXPECT_EQ(testing_support::text_at(1, 1, 4), std::string("A\x82" "B "));
}

// Every comment extension's text as giflib reads it.
std::vector<std::string> library_comments(const std::filesystem::path& file) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    std::vector<std::string> comments;
    if (!gif) {
        ADD_FAILURE() << GifErrorString(error);
        return comments;
    }
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    // giflib marks the first sub-block of a comment with the comment code and the following ones
    // with the continuation code, so the first starts a new string and the others are added to it.
    auto collect = [&comments](int count, const ExtensionBlock* blocks) {
        for (int k = 0; k < count; ++k) {
            if (blocks[k].Function == COMMENT_EXT_FUNC_CODE) comments.emplace_back();
            if (blocks[k].Function == COMMENT_EXT_FUNC_CODE || blocks[k].Function == CONTINUE_EXT_FUNC_CODE)
                comments.back().append(reinterpret_cast<const char*>(blocks[k].Bytes),
                                       static_cast<size_t>(blocks[k].ByteCount));
        }
    };
    // giflib keeps the extensions before an image with that image and those after the last image
    // with the file. A comment saved at the end is found in the second place, and reading both
    // also shows an old one left behind.
    for (int k = 0; k < gif->ImageCount; ++k)
        collect(gif->SavedImages[k].ExtensionBlockCount, gif->SavedImages[k].ExtensionBlocks);
    collect(gif->ExtensionBlockCount, gif->ExtensionBlocks);
    DGifCloseFile(gif, &error);
    return comments;
}

// "Zürich, ß" typed: ü is 81h, ß E1h.
void type_zurich(pc::ScriptedInput& input) { input.keys("Z").key(0x81).keys("rich, ").key(0xE1).key(key::alt_q); }

// The profile is the settings the session starts with, and the written text is what both libraries
// must read back. Under code page 437 the ü and the ß cannot be typed, and the blank after the
// comma is dropped at the end of the line, which leaves "Zrich,".
struct NewCommentCase {
    const char* name;
    const char* profile;
    std::string written;
};

class NewComments : public testing::TestWithParam<NewCommentCase> {};
INSTANTIATE_TEST_SUITE_P(
    Profiles, NewComments,
    testing::Values(NewCommentCase{"default", "", "Z\xC3\xBCrich, \xC3\x9F"},
                    NewCommentCase{"utf8", "comments=utf8", "Z\xC3\xBCrich, \xC3\x9F"},
                    NewCommentCase{"cp437", "comments=cp437", "Zrich,"}),
    [](const testing::TestParamInfo<NewCommentCase>& p) { return std::string(p.param.name); });

// Neither picture has a comment, so there is no old text to take the encoding from and the profile
// decides.
TEST_P(NewComments, AreWrittenInTheProfilesEncodingAndReadByTheLibraries) {
    const NewCommentCase& c = GetParam();
    testing_support::TempDir dir;
    dir.file("OLD.GIF", header("GIF87a") + i + trailer);
    dir.file("PIC.JPG", shell_test::library_jpeg(8, 8, false, {}));
    Session s(dir.path(), c.profile);
    // For this GIF87a picture the edit takes a 'Y' before the typing starts; the JPEG below needs
    // no such key.
    type_zurich(s.input().key('Y'));
    edit_gif_comment(s.shell, "C:OLD.GIF");
    EXPECT_EQ(library_comments(dir.path() / "OLD.GIF"), std::vector<std::string>{c.written});

    type_zurich(s.input());
    write_jpeg_comment(s.shell, "C:PIC.JPG", true);
    const auto view = shell_test::library_read(testing_support::file_contents(dir.path() / "PIC.JPG"));
    EXPECT_TRUE(view.ok);
    EXPECT_EQ(view.comments, std::vector<std::string>{c.written});
}

}  // namespace
