// Comments in both encodings through the shell: what the screen shows of them,
// what a save leaves on disk, and what independent readers make of the text
// the editor wrote.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "shell/comments/comment_editor.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/gif_comment_show.h"
#include "shell/comments/gif_comment_write.h"
#include "shell/comments/jpeg_comment_show.h"
#include "shell/comments/jpeg_comment_write.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/jpeg_library.h"
#include "tests/support/file_contents.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

using namespace gif_fixtures;
using testing_support::attr_at;
using testing_support::char_at;

namespace {

const std::string encoding_header = header(), encoding_image = image();
constexpr int a_umlaut = 0x84;  // the key of ä: its code page 437 byte

struct EncodingCase {
    const char* name;
    std::string comment;  // the picture's bytes
    std::string cells;    // what the screen shows, a cell a character
    std::string kept;     // saved without a change
    std::string edited;   // saved after End, ä and !
};

const std::vector<EncodingCase> cases = {
    {"ascii", "Hello, world", "Hello, world", "Hello, world", "Hello, world\xC3\xA4!"},
    {"utf8_in_the_code_page", "Caf\xC3\xA9 in Z\xC3\xBCrich", "Caf\x82 in Z\x81rich", "Caf\xC3\xA9 in Z\xC3\xBCrich",
     "Caf\xC3\xA9 in Z\xC3\xBCrich\xC3\xA4!"},
    {"utf8_outside_it", "\xE2\x82\xAC 5, \xE6\x97\xA5\xE6\x9C\xAC", "\xFE 5, \xFE\xFE",
     "\xE2\x82\xAC 5, \xE6\x97\xA5\xE6\x9C\xAC", "\xE2\x82\xAC 5, \xE6\x97\xA5\xE6\x9C\xAC\xC3\xA4!"},
    // Code page 437 keeps every byte, and a character typed that it has is its byte.
    {"code_page_437", "Caf\x82 in Z\x81rich", "Caf\x82 in Z\x81rich", "Caf\x82 in Z\x81rich",
     "Caf\x82 in Z\x81rich\x84!"},
    {"cut_utf8", "Caf\xC3", "Caf\xC3", "Caf\xC3", "Caf\xC3\x84!"},
};

class CommentEncodings : public testing::TestWithParam<EncodingCase> {};
INSTANTIATE_TEST_SUITE_P(Comments, CommentEncodings, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<EncodingCase>& p) { return std::string(p.param.name); });

std::string gif_with(const std::string& comment) { return encoding_header + comment_extension(comment) + encoding_image + trailer; }
std::string gif_saved(const std::string& comment) { return encoding_header + encoding_image + comment_extension(comment) + trailer; }

void expect_cells(int x, int y, const std::string& cells, uint8_t attribute) {
    for (size_t k = 0; k < cells.size(); ++k) {
        const int at = x + static_cast<int>(k);
        EXPECT_EQ(char_at(at, y), static_cast<uint8_t>(cells[k])) << "column " << at;
        EXPECT_EQ(attr_at(at, y), attribute) << "column " << at;
    }
    // Nothing more than one cell a character.
    EXPECT_EQ(char_at(x + static_cast<int>(cells.size()), y), ' ');
}

TEST_P(CommentEncodings, AreShownACellACharacterOnEnter) {
    const EncodingCase& c = GetParam();
    testing_support::TempDir dir;
    dir.file("PIC.GIF", gif_with(c.comment));
    dir.file("PIC.JPG", shell_test::library_jpeg(8, 8, false, {c.comment}));
    Session s(dir.path());
    const uint8_t shown = color::attribute(color::white, s.shell.config.panel_background & 7);
    EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", true), 1);
    expect_cells(1, 1, c.cells, shown);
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
    for (int k = 0; k < 78; ++k) line += "\xE6\x97\xA5";
    dir.file("PIC.GIF", gif_with(line + "\r\nnext"));
    Session s(dir.path());
    bool checked = false;
    s.input()
        .check([&] {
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
    dir.file("PIC.GIF", encoding_header + encoding_image + trailer);
    Session s(dir.path());
    const std::string text = std::string(254, 'A') + "\xC3\xA9" + "B";
    ASSERT_TRUE(write_gif_comment(s.shell, "C:PIC.GIF", text));
    const std::string expected = encoding_header + encoding_image + bytes({0x21, 0xFE, 254}) + std::string(254, 'A') + bytes({3, 0xC3, 0xA9}) +
                                 "B" + bytes({0, 0x3B});
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), expected);
    // The second sub-block starts with the é's first byte: shown all the same.
    EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", true), 1);
    EXPECT_EQ(char_at(15, 4), 0x82);
    EXPECT_EQ(char_at(16, 4), 'B');
}

// A character that another program cut between two sub-blocks is one cell.
TEST(CommentEncoding, ACharacterCutBetweenSubBlocksIsShownWhole) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", encoding_header + bytes({0x21, 0xFE, 2, 'A', 0xC3, 2, 0xA9, 'B', 0}) + encoding_image + trailer);
    Session s(dir.path());
    EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", true), 1);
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
    auto collect = [&comments](int count, const ExtensionBlock* blocks) {
        for (int k = 0; k < count; ++k) {
            if (blocks[k].Function == COMMENT_EXT_FUNC_CODE) comments.emplace_back();
            if (blocks[k].Function == COMMENT_EXT_FUNC_CODE || blocks[k].Function == CONTINUE_EXT_FUNC_CODE)
                comments.back().append(reinterpret_cast<const char*>(blocks[k].Bytes),
                                       static_cast<size_t>(blocks[k].ByteCount));
        }
    };
    for (int k = 0; k < gif->ImageCount; ++k)
        collect(gif->SavedImages[k].ExtensionBlockCount, gif->SavedImages[k].ExtensionBlocks);
    collect(gif->ExtensionBlockCount, gif->ExtensionBlocks);
    DGifCloseFile(gif, &error);
    return comments;
}

// "Zürich, ß" typed: ü is 81h, ß E1h.
void type_zurich(pc::ScriptedInput& input) { input.keys("Z").key(0x81).keys("rich, ").key(0xE1).key(key::alt_q); }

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
                    NewCommentCase{"cp437", "comments=cp437", "Z\x81rich, \xE1"}),
    [](const testing::TestParamInfo<NewCommentCase>& p) { return std::string(p.param.name); });

TEST_P(NewComments, AreWrittenInTheProfilesEncodingAndReadByTheLibraries) {
    const NewCommentCase& c = GetParam();
    testing_support::TempDir dir;
    dir.file("OLD.GIF", header("GIF87a") + encoding_image + trailer);
    dir.file("PIC.JPG", shell_test::library_jpeg(8, 8, false, {}));
    Session s(dir.path(), c.profile);
    type_zurich(s.input().key('Y'));
    edit_gif_comment(s.shell, "C:OLD.GIF");
    EXPECT_EQ(library_comments(dir.path() / "OLD.GIF"), std::vector<std::string>{c.written});

    type_zurich(s.input());
    write_jpeg_comment(s.shell, "C:PIC.JPG", true);
    const auto view = shell_test::library_read(testing_support::file_contents(dir.path() / "PIC.JPG"));
    EXPECT_TRUE(view.ok);
    EXPECT_EQ(view.comments, std::vector<std::string>{c.written});
}

// Characters typed as a terminal sends them, in UTF-8, into a comment of
// either encoding: what the editor shows while they are typed, and the saved
// bytes.
struct TypingCase {
    const char* name;
    const char* profile;    // the encoding of a new comment
    std::string comment;    // the picture's, "" for none
    std::string keys;       // terminal bytes, typed after End
    std::string cells;      // the first line's cells before the save
    std::string saved;
    std::string refusal;    // the code point the bottom row names after the keys, "" for none
    int beeps;
};

class TypedCharacters : public testing::TestWithParam<TypingCase> {};
INSTANTIATE_TEST_SUITE_P(
    Comments, TypedCharacters,
    testing::Values(
        TypingCase{"utf8_dash_euro_o_slash", "comments=utf8", "", "A\xE2\x80\x94" "B\xE2\x82\xAC" "C \xC3\xB8" "D",
                   "A\xFE" "B\xFE" "C \xFE" "D", "A\xE2\x80\x94" "B\xE2\x82\xAC" "C \xC3\xB8" "D", "", 0},
        TypingCase{"utf8_comment_takes_an_emoji", "comments=cp437", "\xC3\xA9t\xC3\xA9", " \xF0\x9F\x98\x80",
                   "\x82t\x82 \xFE", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "", 0},
        TypingCase{"cp437_e_acute_is_its_byte", "comments=utf8", "Caf\x82", " \xC3\xA9t\xC3\xA9", "Caf\x82 \x82t\x82",
                   "Caf\x82 \x82t\x82", "", 0},
        TypingCase{"cp437_refuses_the_euro", "comments=utf8", "Caf\x82", " 5\xE2\x82\xAC", "Caf\x82 5",
                   "Caf\x82 5", "U+20AC", 1},
        TypingCase{"new_cp437_comment_refuses_each_it_lacks", "comments=cp437", "",
                   "A\xE2\x80\x94" "B\xE2\x82\xAC" "C \xC3\xB8" "D", "ABC D", "ABC D", "", 3},
        TypingCase{"the_last_refused_is_named", "comments=cp437", "", "x\xE2\x80\x94\xF0\x9F\x98\x80", "x", "x",
                   "U+1F600", 2}),
    [](const testing::TestParamInfo<TypingCase>& p) { return std::string(p.param.name); });

TEST_P(TypedCharacters, AreShownAndSavedOrRefusedAloud) {
    const TypingCase& c = GetParam();
    testing_support::TempDir dir;
    dir.file("PIC.GIF", c.comment.empty() ? encoding_header + encoding_image + trailer : gif_with(c.comment));
    Session s(dir.path(), c.profile);
    // A picture without a comment is offered a new one first.
    if (c.comment.empty()) s.input().key('Y');
    std::string key_line;
    int beeps_before = 0;
    s.input().check([&] {
        key_line = testing_support::text_at(1, 25, 80);
        beeps_before = pc::beep_count();
    });
    bool checked = false;
    s.input().key(key::end).typed(c.keys).check([&] {
        for (size_t k = 0; k < c.cells.size(); ++k)
            EXPECT_EQ(char_at(2 + static_cast<int>(k), 2), static_cast<uint8_t>(c.cells[k])) << "column " << k + 2;
        EXPECT_EQ(char_at(2 + static_cast<int>(c.cells.size()), 2), ' ');
        EXPECT_EQ(pc::beep_count() - beeps_before, c.beeps);
        const std::string bottom = testing_support::text_at(1, 25, 80);
        if (c.refusal.empty()) {
            EXPECT_EQ(bottom.find("cannot hold"), std::string::npos) << bottom;
        } else {
            EXPECT_NE(bottom.find(format_message(msg::not_in_code_page, {c.refusal})), std::string::npos) << bottom;
            // The row inside the frame is the notice's alone.
            for (int x : {2, 40, 79}) EXPECT_EQ(attr_at(x, 25), color::attribute(color::yellow, color::black)) << x;
            EXPECT_EQ(char_at(2, 25), ' ');
            EXPECT_EQ(char_at(79, 25), ' ');
        }
        checked = true;
    });
    // The notice goes with the next key, which acts as ever.
    s.input().key(key::left).check([&] { EXPECT_EQ(testing_support::text_at(1, 25, 80), key_line); });
    s.input().key(key::alt_q);
    edit_gif_comment(s.shell, "C:PIC.GIF");
    EXPECT_TRUE(checked);
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), gif_saved(c.saved));
}

}  // namespace
