// The colour and options dialog, driven by keys and clicks as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/hardware/text_screen.h"
#include "shell/color_dialog.h"
#include "shell/shell_config.h"
#include "shell/shell.h"
#include "tests/support/file_contents.h"
#include "tests/shell/shell_harness.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

// A program directory of its own: the shell's data files and a stand-in executable,
// so that the settings file the dialog writes stays inside the test.
fs::path private_program_dir(TempDir& dir) {
    // The returned path lies inside dir, so the TempDir has to outlive whatever uses it. copy_file
    // throws when a data file is missing, which stops the test before the dialog opens.
    auto bin = dir.dir("bin");
    for (const char* f : {"PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"})
        fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, bin / f);
    // The machine is later told that this path is its program. The settings file is expected
    // beside it, at bin/PICTRA.CFG.
    dir.file("bin/pictra");
    return bin;
}

// Each text is 27 cells wide and fills columns 26 to 52. The outermost two cells are blank here
// because the marks of the selected line go there. The order is that of the rows 5 to 10 and of
// the fields table in CStepsOnlyTheSelectedLine.
const char* const sample_texts[6] = {
    "        Pop-up color       ", "      Pop-up highlight     ", "      Directory color      ",
    "         GIF color         ", "       Command color       ", "  Command highlight color  ",
};

// Which row carries the marks, 0 when none does.
int marked_row() {
    // A row counts only with both marks, 0x10 on the left and 0x11 on the right. A second marked
    // row turns the result into -1, so comparing with one row number also proves that no other row
    // is fully marked.
    int found = 0;
    for (int y = 5; y <= 10; ++y)
        if (char_at(26, y) == 0x10 && char_at(52, y) == 0x11) found = found ? -1 : y;
    return found;
}

// The longest of the three questions sets the layout of the whole options box, so the expected
// columns follow the message file instead of being fixed here.
int option_text_width() { return std::max({message_length(msg::option_enter_views), message_length(msg::option_fade_in), message_length(msg::option_slide_seconds)}); }
// Two columns inside the left border. With a longest question of 30 the box is 36 wide and starts
// at (80 - 36) / 2 = 22, and the text starts at (78 - 30) / 2 = 24.
int option_text_column() { return (78 - option_text_width()) / 2; }
// One blank cell separates the longest question from the answers. For a width of 30 that gives 24
// + 30 + 1 = 55, two columns short of the right border at 57.
int answer_column() { return option_text_column() + option_text_width() + 1; }

// The first and third questions are enough to tell the pages apart, since the colour page has
// other text on rows 11 and 13. The middle question is compared in the test of the box itself.
bool options_shown() {
    return text_at(option_text_column(), 11, message_length(msg::option_enter_views)) == get_message(msg::option_enter_views) &&
           text_at(option_text_column(), 13, message_length(msg::option_slide_seconds)) == get_message(msg::option_slide_seconds);
}

// The column where text starts on row y, or -1.
int find_on_row(int y, const std::string& text) {
    // find counts from 0 and screen columns from 1, hence the added 1. npos has to be caught
    // first, because it doesn't fit the int result.
    auto x = row_text(y).find(text);
    return x == std::string::npos ? -1 : static_cast<int>(x) + 1;
}

// The topmost row that holds the title decides. A title in the wrong colours gives false just as a
// missing one does, and the colours come from the configuration passed in, so a test can change
// them first.
bool help_title_shown(const std::string& title, const ShellConfig& c) {
    for (int y = 1; y <= 25; ++y) {
        int x = find_on_row(y, title);
        if (x > 0) return attr_at(x, y) == color::attribute(c.popup_highlight, c.popup_background);
    }
    return false;
}

// Keys, clicks and checks are queued first and played while run() is inside the dialog, each check
// seeing the screen after the input queued before it. Lambdas may therefore refer only to locals
// that live until run() returns, and loop variables are captured by value. The members depend on
// their order: bin is made in dir, and machine needs both.
class ColorDialog : public ::testing::Test {
protected:
    TempDir dir;
    fs::path bin = private_program_dir(dir);
    HeadlessPc machine{"mouse=on", dir.path(), bin / "pictra"};
    Shell shell;

    // A failed assertion here keeps the test body from running, so the click tests never start
    // without a mouse. mouse_reset gives 1 with a mouse and 0 without, as the test at the end
    // expects.
    void SetUp() override {
        prepare_shell(shell);
        ASSERT_EQ(mouse_reset(), 1);
    }

    pc::ScriptedInput& input() { return machine.input(); }
    const ShellConfig& config() const { return shell.config; }
    fs::path settings() const { return bin / "PICTRA.CFG"; }
    // Leaves the colour page and takes the three options as they are.
    void finish_all() { input().key(key::enter).key(key::enter).key(key::enter).key(key::enter); }
    // For scripts that have already left the colour page: one Enter for each of the three
    // questions. The dialog ends with the last of them.
    void finish_options() { input().key(key::enter).key(key::enter).key(key::enter); }
    // Plays the queued script to its end. Expectations about the final configuration or the saved
    // file belong after this call.
    void run() { color_dialog(shell); }
};

}  // namespace

TEST_F(ColorDialog, ColourPageShowsBoxInstructionsAndSamples) {
    input().check([&] {
        // Raised single-line box on the panel background.
        EXPECT_EQ(char_at(18, 4), 0xDA);
        // The border has two foregrounds, black at the top left corner and white at the bottom
        // right one, so a box drawn in a single colour would fail.
        EXPECT_EQ(attr_at(18, 4), color::attribute(color::black, color::blue));
        EXPECT_EQ(char_at(61, 17), 0xD9);
        EXPECT_EQ(attr_at(61, 17), color::attribute(color::white, color::blue));
        EXPECT_EQ(char_at(61, 4), 0xBF);
        EXPECT_EQ(char_at(18, 17), 0xC0);
        EXPECT_EQ(attr_at(40, 11), color::attribute(color::black, color::blue));  // the inside, cleared

        // label_column is a 1-based screen column given independently of the message, so the test
        // also pins where the label ends up once the text is centred.
        struct Line {
            int row, message;
            const char* label;
            int label_column;
        };
        for (const Line& l : {Line{12, msg::colours_popup_background, "<Alt+B>", 26},
                              Line{13, msg::colours_screen_background, "<B>", 28}, Line{14, msg::colours_change, "<C>", 33},
                              Line{15, msg::colours_select_line, "", 0}, Line{16, msg::colours_finish, "<ENTER>", 32}}) {
            std::string text = get_message(l.message);
            int x = centred_column(text);
            EXPECT_EQ(text_at(x, l.row, static_cast<int>(text.size())), text) << l.row;
            EXPECT_EQ(attr_at(x, l.row), color::attribute(color::yellow, color::blue)) << l.row;
            std::string label = l.label;
            // The line on selecting has no key label, so only its text and colour are compared.
            if (label.empty()) continue;
            EXPECT_EQ(text_at(l.label_column, l.row, static_cast<int>(label.size())), label) << l.row;
            // All cells of the label are white and the cell right behind it is yellow again. For
            // <Alt+B> that means white in columns 26 to 32 and yellow in 33.
            for (int i = 0; i < static_cast<int>(label.size()); ++i)
                EXPECT_EQ(attr_at(l.label_column + i, l.row), color::attribute(color::white, color::blue)) << l.row;
            EXPECT_EQ(attr_at(l.label_column + static_cast<int>(label.size()), l.row), color::attribute(color::yellow, color::blue)) << l.row;
        }

        // Samples in their own colours: pop-up lines on the pop-up background.
        const uint8_t sample_attributes[6] = {color::attribute(color::black, color::light_gray),  color::attribute(color::white, color::light_gray), color::attribute(color::light_green, color::blue),
                                              color::attribute(color::light_gray, color::blue),  color::attribute(color::light_gray, color::blue),  color::attribute(color::light_green, color::blue)};
        // Compares columns 27 to 51 only, leaving out the mark cells 26 and 52, which differ on
        // the selected line. The attribute is read at both ends of the text to show that the
        // colour spans it.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(text_at(27, 5 + i, 25), std::string(sample_texts[i]).substr(1, 25)) << i;
            EXPECT_EQ(attr_at(27, 5 + i), sample_attributes[i]) << i;
            EXPECT_EQ(attr_at(51, 5 + i), sample_attributes[i]) << i;
        }
        // The first line is selected, marked in white on the panel background.
        EXPECT_EQ(marked_row(), 5);
        EXPECT_EQ(attr_at(26, 5), color::attribute(color::white, color::blue));
        EXPECT_EQ(attr_at(52, 5), color::attribute(color::white, color::blue));
    });
    finish_all();
    run();
}

// The selection stops at both ends instead of wrapping: Up on row 5 stays there, and so does Down
// on row 10.
TEST_F(ColorDialog, UpAndDownMoveTheMarksWithinTheSixLines) {
    input().key(key::up).check([] { EXPECT_EQ(marked_row(), 5); });
    for (int row = 6; row <= 10; ++row)
        input().key(key::down).check([row] {
            // marked_row passes over a row that kept just one of its marks, so the two cells of
            // the line left behind are looked at separately.
            EXPECT_EQ(marked_row(), row);
            // The line left behind loses its marks.
            EXPECT_EQ(char_at(26, row - 1), ' ');
            EXPECT_EQ(char_at(52, row - 1), ' ');
        });
    input().key(key::down).check([] { EXPECT_EQ(marked_row(), 10); });
    // A single Up leads to row 9 at once, which shows that the extra Down at the bottom was not
    // counted.
    input().key(key::up).check([] { EXPECT_EQ(marked_row(), 9); });
    finish_all();
    run();
}

class ColourOfALine : public ColorDialog, public ::testing::WithParamInterface<int> {};

// The parameter is the index of the line, reached by that many Down keys. Upper and lower case C
// each add one, so the directory colour, for instance, goes from 10 to 12, and the other five
// colours and both backgrounds stay as they were.
TEST_P(ColourOfALine, CStepsOnlyTheSelectedLine) {
    const int line = GetParam();
    // Member pointers in the order of the sample lines, so one index names both the screen row and
    // the setting behind it.
    uint16_t ShellConfig::*const fields[6] = {&ShellConfig::popup_color,   &ShellConfig::popup_highlight,
                                              &ShellConfig::directory_color, &ShellConfig::gif_color,
                                              &ShellConfig::command_color, &ShellConfig::command_highlight_color};
    // Copied before the script runs, because the dialog changes the shell's configuration in
    // place.
    const ShellConfig before = config();
    for (int i = 0; i < line; ++i) input().key(key::down);
    input().key('C').key('c').check([&] {
        // The sample shows the new colour at once.
        int bg = line < 2 ? color::light_gray : color::blue;
        EXPECT_EQ(attr_at(30, 5 + line), color::attribute((before.*fields[line] + 2) % 16, bg));
    });
    finish_all();
    run();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(config().*fields[i], i == line ? (before.*fields[i] + 2) % 16 : before.*fields[i]) << i;
    EXPECT_EQ(config().panel_background, color::blue);
    EXPECT_EQ(config().popup_background, color::light_gray);
}

INSTANTIATE_TEST_SUITE_P(Lines, ColourOfALine, ::testing::Range(0, 6));

// Three Down keys reach the GIF line on row 8. Its colour goes from 15 to 0 and then to 1, which
// is blue on blue: a step does not skip the colour that equals the background.
TEST_F(ColorDialog, CWrapsFifteenToZero) {
    shell.config.gif_color = color::white;
    input().key(key::down).key(key::down).key(key::down).key('C').check([] { EXPECT_EQ(attr_at(30, 8), color::attribute(color::black, color::blue)); });
    input().key('c').check([] { EXPECT_EQ(attr_at(30, 8), color::attribute(color::blue, color::blue)); });
    finish_all();
    run();
    EXPECT_EQ(config().gif_color, color::blue);
}

// The panel background runs through 1 to 7 and goes from 7 back to 1, leaving out 0. Seven steps
// from blue therefore end on blue.
TEST_F(ColorDialog, BSevenTimesComesBackAndNeverTurnsBlack) {
    const int expected[7] = {2, 3, 4, 5, 6, 7, 1};
    for (int i = 0; i < 7; ++i)
        input().key(i % 2 ? 'b' : 'B').check([&, i] {
            EXPECT_EQ(config().panel_background, expected[i]);
            // The panel-coloured samples take the new background at once.
            EXPECT_EQ(attr_at(30, 7) >> 4, expected[i]) << i;
            // The mark beside the first line follows the panel background, although the sample
            // text next to it stands on the pop-up background.
            EXPECT_EQ(attr_at(26, 5) >> 4, expected[i]) << i;
        });
    finish_all();
    run();
    EXPECT_EQ(config().panel_background, color::blue);
}

// Unlike the panel background this one includes 0: from 7 it goes to 0, 1 and so on, and the
// eighth press is back at 7. The ninth press leaves it on black for the check after the run.
TEST_F(ColorDialog, AltBCyclesThePopupBackgroundThroughBlack) {
    for (int i = 0; i < 8; ++i)
        input().key(key::alt_b).check([&, i] {
            int want = (7 + i + 1) % 8;
            EXPECT_EQ(config().popup_background, want);
            EXPECT_EQ(attr_at(30, 5) >> 4, want);
            EXPECT_EQ(attr_at(30, 6) >> 4, want);
            // The high four bits of an attribute are the background. The directory sample keeps
            // the panel's blue, so Alt+B affects the pop-up lines alone.
            EXPECT_EQ(attr_at(30, 7) >> 4, 1);
        });
    input().key(key::alt_b);
    finish_all();
    run();
    EXPECT_EQ(config().popup_background, color::black);
}

// Escape is among these keys: it does not leave the colour page, which is why finish_all still has
// to send all four Enters.
TEST_F(ColorDialog, OtherKeysChangeNothing) {
    // The letters are written as int so that the braced list has one element type together with
    // the key constants.
    for (int key : {int{'x'}, int{'Z'}, key::escape, key::left, key::right, key::f2, key::alt_c, int{'y'}})
        input().key(key);
    input().check([&] {
        EXPECT_EQ(marked_row(), 5);
        EXPECT_FALSE(options_shown());
    });
    finish_all();
    run();
    const ShellConfig defaults;
    EXPECT_EQ(config().panel_background, defaults.panel_background);
    EXPECT_EQ(config().popup_background, defaults.popup_background);
    EXPECT_EQ(config().popup_color, defaults.popup_color);
    EXPECT_EQ(config().enter_views, 0);
}

// The three settings are the values expected after the click. A click that hits nothing leaves
// them at 1, 7 and 0, the values the dialog starts with here.
struct Click {
    const char* what;
    // Clicks count from 0 but the screen helpers from 1, so cell 25, 11 is column 26 on row 12,
    // where <Alt+B> begins.
    int column, row;  // 0-based cell
    int panel_background, popup_background, popup_color;
    bool ends_colour_page;
};

class ColourPageClick : public ColorDialog, public ::testing::WithParamInterface<Click> {};

TEST_P(ColourPageClick, OnlyTheKeyLabelsAnswer) {
    const Click& c = GetParam();
    input().click(c.column, c.row).check([&] {
        EXPECT_EQ(config().panel_background, c.panel_background);
        EXPECT_EQ(config().popup_background, c.popup_background);
        EXPECT_EQ(config().popup_color, c.popup_color);
        EXPECT_EQ(options_shown(), c.ends_colour_page);
    });
    // A click on <ENTER> has already left the colour page. An Enter sent in that case would answer
    // the first question and leave one key too many in the script.
    if (!c.ends_colour_page) input().key(key::enter);
    finish_options();
    run();
}

// The labels are tried at their first and last cells and at cells just outside: <Alt+B> answers
// from 25 to 31 but not at 24 or 32. The name in each entry becomes part of the test's name, so it
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Labels, ColourPageClick,
                         ::testing::Values(Click{"alt_b_first", 25, 11, 1, 0, 0, false},
                                           Click{"alt_b_last", 31, 11, 1, 0, 0, false},
                                           Click{"before_alt_b", 24, 11, 1, 7, 0, false},
                                           Click{"after_alt_b", 32, 11, 1, 7, 0, false},
                                           Click{"b_first", 27, 12, 2, 7, 0, false},
                                           Click{"b_last", 29, 12, 2, 7, 0, false},
                                           Click{"before_b", 26, 12, 1, 7, 0, false},
                                           Click{"b_one_row_down", 28, 13, 1, 7, 0, false},
                                           Click{"c_first", 32, 13, 1, 7, 1, false},
                                           Click{"c_last", 34, 13, 1, 7, 1, false},
                                           Click{"after_c", 35, 13, 1, 7, 0, false},
                                           Click{"enter_first", 31, 15, 1, 7, 0, true},
                                           Click{"enter_last", 37, 15, 1, 7, 0, true},
                                           Click{"after_enter", 38, 15, 1, 7, 0, false},
                                           Click{"up_down_line", 35, 14, 1, 7, 0, false},
                                           Click{"sample_line", 30, 4, 1, 7, 0, false}),
                         [](const auto& test) { return std::string(test.param.what); });

// The click cases above have the first line selected. Here the third one is, so the same label has
// to change the directory colour from 10 to 11 and leave the pop-up colour alone.
TEST_F(ColorDialog, AClickOnCChangesTheSelectedLine) {
    input().key(key::down).key(key::down).click(33, 13).check([&] {
        EXPECT_EQ(config().directory_color, color::light_cyan);
        EXPECT_EQ(config().popup_color, color::black);
    });
    finish_all();
    run();
}

TEST_F(ColorDialog, F1ShowsTheColourHelpAndComesBack) {
    // Colours other than the defaults, so that the title test shows the help using the current
    // configuration.
    shell.config.popup_background = color::cyan;
    shell.config.popup_highlight = color::yellow;
    input().key(key::down).key(key::f1).check([&] {
        EXPECT_TRUE(help_title_shown("Colours and options", config()));
        // The help covers the marks, so their return after the next key proves that the page was
        // drawn again with its selection kept.
        EXPECT_EQ(marked_row(), 0);
    });
    input().key('x').check([] {
        EXPECT_EQ(marked_row(), 6);
        EXPECT_EQ(char_at(18, 4), 0xDA);
        EXPECT_NE(find_on_row(16, get_message(msg::colours_finish)), -1);
    });
    finish_all();
    run();
}

TEST_F(ColorDialog, OptionsBoxIsCentredAndSizedByTheLongestQuestion) {
    shell.config.popup_background = color::green;
    shell.config.popup_color = color::light_cyan;
    shell.config.popup_highlight = color::light_red;
    // The box is six columns wider than the longest question: a border and a blank on the left,
    // and a blank, the answer, another blank and a border on the right.
    const int width = option_text_width() + 6;
    const int x1 = (80 - width) / 2;
    const int x2 = x1 + width - 1;
    input().key(key::enter).check([&] {
        EXPECT_EQ(char_at(x1, 10), 0xDA);
        EXPECT_EQ(attr_at(x1, 10), color::attribute(color::black, color::green));
        EXPECT_EQ(char_at(x2, 14), 0xD9);
        EXPECT_EQ(attr_at(x2, 14), color::attribute(color::white, color::green));
        EXPECT_EQ(char_at(x2, 10), 0xBF);
        EXPECT_EQ(char_at(x1, 14), 0xC0);
        EXPECT_TRUE(options_shown());
        const int a = option_text_column();
        const int b = answer_column();
        EXPECT_EQ(text_at(a, 12, message_length(msg::option_fade_in)), get_message(msg::option_fade_in));
        for (int y = 11; y <= 13; ++y) EXPECT_EQ(attr_at(a, y), color::attribute(color::light_cyan, color::green)) << y;
        EXPECT_EQ(text_at(b, 11, 1), "N");
        // Questions not yet reached show an underscore. The stored answer appears only when Enter
        // on the question before moves the cursor there.
        EXPECT_EQ(text_at(b, 12, 1), "_");
        EXPECT_EQ(text_at(b, 13, 1), "_");
        for (int y = 11; y <= 13; ++y) EXPECT_EQ(attr_at(b, y), color::attribute(color::light_red, color::green)) << y;
        // The cursor stands, visible, on the answer.
        EXPECT_EQ(pc::bios().cursor_col + 1, b);
        // The BIOS cursor position counts from 0, unlike the screen helpers. Bit 0x20 of the
        // cursor's start line switches the cursor off, so a zero there means visible.
        EXPECT_EQ(pc::bios().cursor_row + 1, 11);
        EXPECT_EQ(pc::bios().cursor_start & 0x20, 0);
    });
    input().key(key::enter).check([&] {
        EXPECT_EQ(text_at(answer_column(), 12, 1), "N");
        EXPECT_EQ(pc::bios().cursor_row + 1, 12);
    });
    input().key(key::enter).check([&] {
        EXPECT_EQ(text_at(answer_column(), 13, 1), "5");
        EXPECT_EQ(pc::bios().cursor_row + 1, 13);
        EXPECT_EQ(pc::bios().cursor_col + 1, answer_column());
    });
    input().key(key::enter);
    run();
    EXPECT_NE(pc::bios().cursor_start & 0x20, 0);  // hidden again
}

TEST_F(ColorDialog, OptionsTakeYAndNAndBeepAtAnythingElse) {
    // Starts with another bit set and bit 0 clear, so that an answer overwriting the whole value
    // would show up.
    shell.config.viewer_fade = 0x02;
    auto answer = [](int row) { return text_at(answer_column(), row, 1); };
    input().key(key::enter);
    // Enter views pictures.
    input().key('y').check([&] {
        EXPECT_EQ(answer(11), "Y");
        EXPECT_EQ(config().enter_views, 1);
    });
    int beeps = 0;
    // The count is read inside the script because the beeps happen during run(). Read while the
    // script is being built, it would miss earlier ones.
    input().check([&] { beeps = pc::beep_count(); });
    input().key('x').key('5').key(key::up).key(key::escape).check([&] {
        // One beep for each of the four wrong keys. Up and Escape are among them, so there is no
        // way back to an earlier question or out of the dialog here.
        EXPECT_EQ(pc::beep_count(), beeps + 4);
        EXPECT_EQ(answer(11), "Y");
        EXPECT_EQ(config().enter_views, 1);
    });
    input().key('n').check([&] {
        EXPECT_EQ(answer(11), "N");
        EXPECT_EQ(config().enter_views, 0);
    });
    input().key('Y').key(key::enter);
    // Fading in: only bit 0 changes.
    input().check([&] { EXPECT_EQ(answer(12), "N"); });
    input().key('Y').check([&] {
        EXPECT_EQ(answer(12), "Y");
        // Y sets bit 0 and turns 0x02 into 0x03, and the later n clears it and gives 0x02 again.
        EXPECT_EQ(config().viewer_fade, 0x03);
    });
    input().check([&] { beeps = pc::beep_count(); });
    input().key('1').check([&] { EXPECT_EQ(pc::beep_count(), beeps + 1); });
    input().key('n').check([&] { EXPECT_EQ(config().viewer_fade, 0x02); });
    input().key('y').key(key::enter);
    // Slide show delay: digits 1 to 9 only, letters are not upper-cased into answers.
    input().check([&] {
        EXPECT_EQ(answer(13), "5");
        beeps = pc::beep_count();
    });
    input().key('0').key('a').key('y').key('Y').key(key::down).check([&] {
        // Five wrong keys: 0, a, y, Y and Down. The answers of the other two questions are refused
        // here.
        EXPECT_EQ(pc::beep_count(), beeps + 5);
        EXPECT_EQ(answer(13), "5");
        EXPECT_EQ(config().slide_delay, "5");
    });
    // A new digit replaces the one before instead of being appended. 9 and 1 are the ends of the
    // accepted range, and the 7 typed last is the one saved.
    input().key('9').check([&] { EXPECT_EQ(answer(13), "9"); });
    input().key('1').check([&] { EXPECT_EQ(answer(13), "1"); });
    input().key('7').check([&] { EXPECT_EQ(answer(13), "7"); });
    input().key(key::enter);
    run();
    EXPECT_EQ(config().enter_views, 1);
    EXPECT_EQ(config().viewer_fade, 0x03);
    EXPECT_EQ(config().slide_delay, "7");
    std::string saved = testing_support::file_contents(settings());
    ASSERT_EQ(saved.size(), 21u);
    // The file ends with one byte each for entering views, fading and the delay digit. The literal
    // is split because a 7 right after \x03 would be read as part of the hex escape.
    EXPECT_EQ(saved.substr(18), std::string("\x01\x03" "7", 3));
}

// The key that closes the help must not count as an answer: the cursor is back on the same
// question, and the final beep count shows that x was not taken for a wrong key.
TEST_F(ColorDialog, EachOptionLineHasItsOwnHelpPage) {
    input().key(key::enter);
    const char* titles[3] = {"Enter views pictures", "Fading in", "Slide show delay"};
    for (int line = 0; line < 3; ++line) {
        const char* title = titles[line];
        input().key(key::f1).check([&, title] { EXPECT_TRUE(help_title_shown(title, config())) << title; });
        input().key('x').check([&, line] {
            EXPECT_TRUE(options_shown());
            EXPECT_EQ(pc::bios().cursor_row + 1, 11 + line);
            EXPECT_EQ(pc::bios().cursor_start & 0x20, 0);
        });
        input().key(key::enter);
    }
    // Nothing has been played yet, so here the count can be read directly, outside a check.
    int beeps = pc::beep_count();
    run();
    EXPECT_EQ(pc::beep_count(), beeps);  // F1 is an answer of its own, not a wrong key
}

// Only the word at bytes 16 and 17 is taken over from the old file. The panel background is 0 in
// that file but is saved as 2, one step from the 1 in memory. The old file is 30 bytes long, so
// the 21 also show that no tail of it remains.
TEST_F(ColorDialog, SavesTwentyOneBytesAndKeepsTheStoredNoticeWord) {
    // The file says the notice was shown; the settings in memory say otherwise.
    std::string before(30, '\0');
    before[16] = '\x03';
    before[17] = '\x02';
    dir.file("bin/PICTRA.CFG", before);
    shell.config.dos7_notice_shown = 0;
    input().key('B').key(key::down).key(key::down).key(key::down).key('C');
    finish_all();
    run();
    std::string saved = testing_support::file_contents(settings());
    ASSERT_EQ(saved.size(), 21u);
    EXPECT_EQ(saved.substr(16, 2), std::string("\x03\x02", 2));
    // Settings are stored as two-byte words, low byte first, so 2 becomes 02 00.
    EXPECT_EQ(saved.substr(6, 2), std::string("\x02\x00", 2));  // panel background 2
    EXPECT_EQ(saved.substr(8, 2), std::string("\x08\x00", 2));  // GIF colour 8
    EXPECT_EQ(saved.substr(0, 2), std::string("\x0A\x00", 2));
    EXPECT_EQ(saved[20], '5');
}

struct StoredWord {
    const char* what;
    std::string file;  // "" : no file
    // Decides whether a file is written at all, which keeps the case of no file apart from that of
    // a file without content.
    bool present;
    std::string word;
};

class NoticeWordAfterTheDialog : public ColorDialog, public ::testing::WithParamInterface<StoredWord> {};

// Memory holds 1 throughout, so a saved zero proves that a missing or short file is not made up
// for from memory.
TEST_P(NoticeWordAfterTheDialog, IsWhatTheFileHeldOrZero) {
    const auto& p = GetParam();
    if (p.present) dir.file("bin/PICTRA.CFG", p.file);
    shell.config.dos7_notice_shown = 1;
    finish_all();
    run();
    std::string saved = testing_support::file_contents(settings());
    ASSERT_EQ(saved.size(), 21u);
    EXPECT_EQ(saved.substr(16, 2), p.word);
}

// The word needs 18 bytes. With 17 only its first half is there and the result is zero, not that
// half. The value 04 01 shows that both bytes are kept as they are and not reduced to a flag.
// Lengths are given explicitly because the strings contain zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, NoticeWordAfterTheDialog,
    ::testing::Values(StoredWord{"no_file", "", false, std::string(2, '\0')},
                      StoredWord{"empty_file", "", true, std::string(2, '\0')},
                      StoredWord{"seventeen_bytes", std::string(16, '\0') + "\x01", true, std::string(2, '\0')},
                      StoredWord{"eighteen_bytes", std::string(16, '\0') + std::string("\x01\x00", 2), true,
                                 std::string("\x01\x00", 2)},
                      StoredWord{"full_file", std::string(16, '\0') + std::string("\x04\x01\x00\x00" "5", 5), true,
                                 std::string("\x04\x01", 2)}),
    [](const auto& test) { return std::string(test.param.what); });

// Built without the fixture, whose SetUp insists on a mouse.
TEST(ColorDialogWithoutMouse, KeysAloneDriveIt) {
    TempDir dir;
    auto bin = private_program_dir(dir);
    HeadlessPc machine("mouse=off", dir.path(), bin / "pictra");
    Shell shell;
    prepare_shell(shell);
    ASSERT_EQ(mouse_reset(), 0);
    machine.input().check([] { EXPECT_EQ(marked_row(), 5); });
    // B takes the panel from 1 to 2 and Enter leaves the colour page. Y and Enter answer the first
    // question, the next Enter accepts N for fading, and 3 with Enter sets the delay. The file
    // therefore ends in 1, 0 and the digit 3.
    machine.input().key('B').key(key::enter).key('Y').key(key::enter).key(key::enter).key('3').key(key::enter);
    color_dialog(shell);
    EXPECT_EQ(shell.config.panel_background, color::green);
    EXPECT_EQ(shell.config.enter_views, 1);
    EXPECT_EQ(testing_support::file_contents(bin / "PICTRA.CFG").substr(18), std::string("\x01\x00" "3", 3));
}
