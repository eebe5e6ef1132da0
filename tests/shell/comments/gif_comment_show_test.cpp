// A picture's comment shown on the screen or copied to a text file, and the
// notices on the way.
#include <gtest/gtest.h>

#include "pictra/message_ids.h"
#include "shell/comments/gif_comment_show.h"
#include "tests/support/file_contents.h"
#include "tests/support/file_error_notice_check.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/line_end_cases.h"
#include "uilib/colors.h"

using namespace gif_fixtures;
using testing_support::attr_at;
using testing_support::char_at;
using testing_support::row_text;
using testing_support::centred_column;
using testing_support::centred_text;
using testing_support::text_at;
namespace fs = std::filesystem;

namespace {


// Checks a single-line frame by its four corners and by the colours of two opposite ones, which
// give the raised look. Coordinates are 1-based screen cells, columns before rows.
void expect_raised_box(int x1, int y1, int x2, int y2) {
    EXPECT_EQ(char_at(x1, y1), 0xDA) << x1 << "," << y1;
    EXPECT_EQ(char_at(x2, y1), 0xBF) << x2 << "," << y1;
    EXPECT_EQ(char_at(x1, y2), 0xC0) << x1 << "," << y2;
    EXPECT_EQ(char_at(x2, y2), 0xD9) << x2 << "," << y2;
    EXPECT_EQ(attr_at(x1, y1), color::attribute(color::black, color::light_gray));  // shadowed edge: black on the popup background
    EXPECT_EQ(attr_at(x2, y2), color::attribute(color::white, color::light_gray));  // lit edge: white
    // No vertical bar may stand just outside either side, so a frame drawn wider than expected is
    // noticed. The guards keep the lookup on the screen when the box touches column 1 or 80.
    if (x1 > 1) { EXPECT_NE(char_at(x1 - 1, y1 + 1), 0xB3); }
    if (x2 < 80) { EXPECT_NE(char_at(x2 + 1, y1 + 1), 0xB3); }
}

// Checks a frame of block characters: full blocks at the sides, upper halves along the top and
// lower halves along the bottom. Each edge is sampled one cell in from the corner, and the cells
// beyond it must not continue the frame.
void expect_solid_box(int x1, int y1, int x2, int y2) {
    EXPECT_EQ(char_at(x1, y1 + 1), 0xDB) << x1;
    EXPECT_EQ(char_at(x2, y1 + 1), 0xDB) << x2;
    EXPECT_EQ(char_at(x1 + 1, y1), 0xDF);
    EXPECT_EQ(char_at(x1 + 1, y2), 0xDC);
    EXPECT_EQ(attr_at(x1, y1 + 1), color::attribute(color::yellow, color::black));
    if (x1 > 1) { EXPECT_NE(char_at(x1 - 1, y1 + 1), 0xDB); }
    if (x2 < 80) { EXPECT_NE(char_at(x2 + 1, y1 + 1), 0xDB); }
    if (y1 > 1) { EXPECT_NE(char_at(x1 + 1, y1 - 1), 0xDF); }
    // Needs no guard as the other sides have: the callers pass 13 or 14 for y2, so the row below
    // is on the screen.
    EXPECT_NE(char_at(x1 + 1, y2 + 1), 0xDC);
}

// The column follows from the length of the text, so a line that is right but shifted fails. The
// colour is read at the first character alone.
void expect_centred(int row, const std::string& text, uint8_t attribute) {
    EXPECT_EQ(centred_text(row, text), text) << "row " << row;
    EXPECT_EQ(attr_at(centred_column(text), row), attribute) << "row " << row;
}

TEST(GifCommentShow, ToTheScreenInWhiteOnThePanelBackground) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", header() + comment_extension("Hello\r\nWorld") + image() + trailer);
    Session s(dir.path());
    EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", true), 1);
    // The space after each word shows that the line ends there and that neither the CR nor the LF
    // was drawn as a glyph.
    EXPECT_EQ(text_at(1, 1, 6), "Hello ");
    EXPECT_EQ(text_at(1, 2, 6), "World ");
    EXPECT_EQ(attr_at(1, 1), color::attribute(color::white, color::blue));
    EXPECT_EQ(attr_at(80, 25), color::attribute(color::white, color::blue));  // the whole screen was cleared in those colours
    EXPECT_EQ(row_text(3), std::string(80, ' '));
}

TEST(GifCommentShow, SubBlockRulesOnTheScreenAndInTheFile) {
    // shown and copied are separate because the two ways out treat a 0x00 differently.
    struct Case {
        const char* what;
        std::string comment;  // the extension's bytes
        std::string shown;    // the start of row 1
        std::string copied;
    };
    // In the second case the screen drops the rest of the first sub-block after the 0x00 and goes
    // on with the next one, giving "ADE", while the file gets all six data bytes. In the first
    // case the sub-block starting with 0x80 ends the comment for both, so neither C nor the D
    // after it appears.
    const Case cases[] = {
        {"a second sub-block starting 0x80 ends the comment",
         bytes({0x21, 0xFE, 2, 'A', 'B', 2, 0x80, 'C', 1, 'D', 0}), "AB", "AB"},
        {"a 0x00 inside a sub-block ends the shown part only",
         bytes({0x21, 0xFE, 4, 'A', 0, 'B', 'C', 2, 'D', 'E', 0}), "ADE", bytes({'A', 0, 'B', 'C', 'D', 'E'})},
        {"long comments span sub-blocks", comment_extension(text_of_length(300)), text_of_length(300),
         text_of_length(300)},
        {"a glyph byte reaches the screen as its glyph", bytes({0x21, 0xFE, 3, 'A', 0x1B, 0xDB, 0}),
         "A\x1B\xDB", "A\x1B\xDB"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        dir.file("PIC.GIF", header() + c.comment + image() + trailer);
        Session s(dir.path());
        EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", true), 1) << c.what;
        const int n = static_cast<int>(c.shown.size());
        EXPECT_EQ(text_at(1, 1, n), c.shown) << c.what;
        // The cell right after the text must be blank. For 300 characters that is column 300 % 80
        // + 1 = 61 in row 300 / 80 + 1 = 4.
        EXPECT_EQ(char_at(n % 80 + 1, n / 80 + 1), ' ') << c.what;
        // The target is used by the copy to a file. The directory is new for each case, so OUT.TXT
        // does not exist yet and the copy is not refused.
        s.shell.target_name = "C:OUT.TXT";
        EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", false), 1) << c.what;
        EXPECT_EQ(testing_support::file_contents(dir.path() / "OUT.TXT"), c.copied) << c.what;
    }
}

TEST(GifCommentShow, EveryLineEndStartsTheNextLineAtTheLeft) {
    // An empty comment in a case stands for the split extension built below, so a case added to
    // the shared list with an empty comment would be given those bytes too.
    auto cases = shell_test::line_end_cases();
    // A CR LF split between two sub-blocks is still one line end.
    cases.push_back({"cr_lf_across_sub_blocks", "", {"one", "two", ""}});
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        // The first sub-block is "one" and the CR, the second the LF and "two", four bytes each.
        // If the state were lost between sub-blocks, the LF would count as a second line end and
        // leave an empty row between the words.
        const std::string extension = c.comment.empty()
                                          ? bytes({0x21, 0xFE, 4, 'o', 'n', 'e', '\r', 4, '\n', 't', 'w', 'o', 0})
                                          : comment_extension(c.comment);
        dir.file("PIC.GIF", header() + extension + image() + trailer);
        Session s(dir.path());
        EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", true), 1) << c.name;
        shell_test::expect_rows(c);
    }
}

TEST(GifCommentShow, AnExistingTextFileIsLeftAlone) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", header() + comment_extension("Hi") + image() + trailer);
    dir.file("OUT.TXT", "mine");
    Session s(dir.path());
    struct Case {
        std::string target;
        int x1, x2;
    };
    // Up to 26 characters the box is fixed; longer names size it.
    const std::string long_name = "C:" + std::string(30, 'A');
    // This file has to exist as well, or the long name would be created instead of refused.
    dir.file(std::string(30, 'A'), "mine");
    // Here 32 characters of name and 15 of " already exists" make 47. The text then starts in
    // column (80 - 47) / 2 = 16 and ends in 62, and the frame stands in columns 14 and 64, one
    // blank cell away on each side.
    const int n_long = static_cast<int>(long_name.size() + std::string(" already exists").size());
    const Case cases[] = {{"C:OUT.TXT", 25, 53}, {long_name, (80 - n_long) / 2 - 2, 80 - (80 - n_long) / 2}};
    for (const auto& c : cases) {
        s.shell.target_name = c.target;
        bool seen = false;
        // The script is queued before the call and runs when the notice waits for a key. seen
        // proves that the check was reached; without it a missing notice would go unnoticed.
        s.input()
            .check([&] {
                seen = true;
                expect_solid_box(c.x1, 10, c.x2, 13);
                std::string text = c.target + " already exists";
                int d = centred_column(text);
                EXPECT_EQ(text_at(d, 11, static_cast<int>(text.size())), text);
                EXPECT_EQ(attr_at(d, 11), color::attribute(color::yellow, color::black));
                // The key prompt starts in column 27 for both boxes, also when the long name
                // widens the frame.
                EXPECT_EQ(text_at(27, 12, message_length(msg::press_any_key)), get_message(msg::press_any_key));
            })
            .key(' ');
        // The return value is 0 when nothing was copied, against 1 in the tests where the comment
        // reaches the screen or the file.
        EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", false), 0);
        EXPECT_TRUE(seen);
    }
    EXPECT_EQ(testing_support::file_contents(dir.path() / "OUT.TXT"), "mine");
}

TEST(GifCommentShow, APictureWithoutCommentSaysSo) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", header() + image() + trailer);
    Session s(dir.path());
    bool seen = false;
    s.input()
        .check([&] {
            seen = true;
            // Half the length, rounded down, so an even length and the odd one after it share a
            // box: 20 and 21 characters both give h = 10 and a frame from column 27 to 51.
            int h = message_length(msg::no_comment) / 2;
            expect_raised_box(37 - h, 10, 41 + h, 13);
            expect_centred(11, get_message(msg::no_comment), color::attribute(color::black, color::light_gray));
            expect_centred(12, get_message(msg::press_any_key), color::attribute(color::black, color::light_gray));
        })
        .key(' ');
    EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", true), 0);
    EXPECT_TRUE(seen);
}

TEST(GifCommentShow, APictureThatIsNotGif89aIsOfferedANewComment) {
    testing_support::TempDir dir;
    const std::string old = header("GIF87a") + image() + trailer;
    dir.file("old.gif", old);
    Session s(dir.path(), "mouse=on,names=dos");  // the box names it as plain DOS does
    // The question is answered by a click below, so the test cannot go on without a mouse that
    // reports itself present.
    ASSERT_EQ(mouse_reset(), 1);
    bool seen = false;
    // Neither the x nor the click outside the answers may close the question; the click on "<N>"
    // declines it, and the call then returns 0.
    s.input()
        .check([&] {
            seen = true;
            std::string a = format_message(msg::cannot_hold_comment, {"OLD.GIF"});  // upper-cased, without the drive
            // The longer of the two lines sizes the box. With 50 characters d is 15, the text
            // fills columns 15 to 64 and the frame stands in 13 and 66.
            int l = std::max(static_cast<int>(a.size()), message_length(msg::new_comment_question));
            int d = (80 - l) / 2;
            expect_raised_box(d - 2, 10, 81 - d, 13);
            expect_centred(11, a, color::attribute(color::black, color::light_gray));
            // Compares just the first 20 characters of the question; the two answers in the same
            // row are checked at their own fixed columns, 53 and 62.
            EXPECT_EQ(text_at(centred_column(get_message(msg::new_comment_question)), 12, 20), get_message(msg::new_comment_question).substr(0, 20));
            EXPECT_EQ(text_at(53, 12, 3), "<Y>");
            EXPECT_EQ(text_at(62, 12, 3), "<N>");
            EXPECT_EQ(attr_at(53, 12), color::attribute(color::white, color::light_gray));
            EXPECT_EQ(attr_at(62, 12), color::attribute(color::white, color::light_gray));
        })
        .keys("x")
        .click(40, 11)  // outside both answers
        .click(62, 11);  // on "<N>"
    EXPECT_EQ(copy_gif_comment(s.shell, "C:old.gif", true), 0);
    EXPECT_TRUE(seen);
    // Declining must leave the GIF87a picture byte for byte, with its signature not raised to
    // GIF89a.
    EXPECT_EQ(testing_support::file_contents(dir.path() / "old.gif"), old);
    // The mouse state is global and outlives the session, so it is put back for the tests that run
    // after this one.
    mouse = MouseState{};
}

TEST(GifCommentShow, APictureThatCannotBeOpenedIsReportedAtTheTop) {
    testing_support::TempDir dir;
    // No picture is put in the directory, so the open fails for want of the file. The report goes
    // straight to rows 1 and 2 without a box.
    Session s(dir.path());
    EXPECT_EQ(copy_gif_comment(s.shell, "C:GONE.GIF", true), 0);
    EXPECT_EQ(text_at(1, 1, 24), "Error opening C:GONE.GIF");
    EXPECT_EQ(attr_at(1, 1), color::attribute(color::yellow, color::blue));
    EXPECT_EQ(text_at(1, 2, 25), "No such file or directory");
    EXPECT_EQ(attr_at(1, 2), color::attribute(color::yellow, color::blue));
    EXPECT_TRUE(s.input().done());  // no key is awaited
}

TEST(GifCommentShow, ATextFileThatCannotBeCreatedIsReported) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", header() + comment_extension("Hi") + image() + trailer);
    Session s(dir.path());
    // The picture can be read, but the directory of the target does not exist, so the failure
    // comes from creating the text file.
    s.shell.target_name = "C:\\NODIR\\OUT.TXT";
    bool seen = false;
    s.input()
        .check([&] {
            seen = true;
            std::string t = "No such file or directory";
            // The reason, 25 long, stands in columns 27-51: the frame in 25 and 53.
            expect_solid_box(25, 10, 53, 14);
            const std::string line = "Error creating temp file";
            testing_support::expect_file_error_notice(line, t);
            // There are three lines of text here, in rows 11 to 13, which is why this frame
            // reaches row 14 while the "already exists" box ends in row 13.
            for (const auto& [row, text] : {std::pair{11, line}, {12, t}, {13, get_message(msg::press_any_key)}})
                EXPECT_EQ(attr_at(centred_column(text), row), color::attribute(color::yellow, color::black)) << "row " << row;
        })
        .key(' ');
    // Row 11 lies inside the notice. It is kept from before the call to show afterwards that the
    // screen under the box came back.
    const std::string before = row_text(11);
    EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", false), 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(row_text(11), before);  // the rectangle was put back
}

TEST(GifCommentShow, ThePauseAfterAComment) {
    testing_support::TempDir dir;
    Session s(dir.path());
    bool seen = false;
    s.input()
        .check([&] {
            seen = true;
            // The prompt and the frame text on both sides of it are centred as one string, in the
            // bottom row of the screen.
            expect_centred(25, get_message(msg::pause_frame) + get_message(msg::press_any_key) + get_message(msg::pause_frame), color::attribute(color::yellow, color::blue));
        })
        .key(' ');
    comment_pause(s.shell);
    EXPECT_TRUE(seen);
}

}  // namespace
