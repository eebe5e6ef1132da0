// The shell on a screen of 24 rows, as a terminal of 24 rows gives it: every
// screen keeps what a user needs on the rows there are. Each screen is reached by
// its keys from the main screen and read while it waits; then it is left and the
// shell quits.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/hardware/text_screen.h"
#include "shell/panel/file_panel.h"
#include "shell/panel/main_screen.h"
#include "shell/shell.h"
#include "shell/shell_config.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/file_contents.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;

namespace {

const ShellConfig colours{};
const int blue = colours.panel_background;

// A text on the screen: at (x, y), or centred on row y when x is 0; its first
// cell in fg on bg.
struct Shown {
    int x, y;
    std::string text;
    int fg, bg;
};

Shown centred(int y, const std::string& text, int fg, int bg) { return {0, y, text, fg, bg}; }
Shown message(int x, int y, int number, int fg, int bg) { return {x, y, get_message(number), fg, bg}; }

struct ScreenCase {
    const char* name;
    std::vector<int> keys_to_it;    // from the main screen
    std::vector<int> keys_from_it;  // back to the main screen, or out
    // Filled in once the message file is read, at the screen.
    std::vector<Shown> (*expected)();
    int frame_fg;  // the frame's corner (80, 24); -1 where another box covers it
};

std::vector<Shown> main_screen() {
    return {
        centred(1, format_message(msg::title, {3.1}), color::light_green, blue),
        {3, 3, "..", colours.directory_color, color::black},  // the bar
        {3, 4, "A.GIF", colours.gif_color, blue},
        // The status row right under the names' last row.
        {2, 19, "\xDF\xDF", color::white, blue},
        {4, 19, format_message(msg::status_page, {1, 1}), color::light_green, blue},
        // The key bar on the four rows under it, every entry there.
        {3, 20, "W", color::light_green, blue},
        message(4, 20, msg::key_bar_write_jpeg_comment, color::light_gray, blue),
        {31, 20, "T", color::light_green, blue},
        {60, 20, "E", color::light_green, blue},
        {3, 21, "C", color::light_green, blue},
        {31, 21, "F1", color::light_green, blue},
        {41, 21, "ESC", color::light_green, blue},
        {60, 21, "V", color::light_green, blue},
        {3, 22, "ENTER", color::light_green, blue},
        message(8, 22, msg::key_bar_open, color::light_gray, blue),
        {31, 22, "I", color::light_green, blue},
        {60, 22, "S", color::light_green, blue},
        {3, 23, "P", color::light_green, blue},
        {31, 23, "ALT+C", color::light_green, blue},
        {60, 23, "D", color::light_green, blue},
        message(61, 23, msg::key_bar_delete, color::light_gray, blue),
        // The bottom frame row with its keys.
        centred(24, get_message(msg::bottom_frame_keys), color::yellow, color::black),
    };
}

std::vector<Shown> main_help() {
    return {
        // The tallest topic but one: its box from the top edge down to row 21.
        {2, 1, "\xDA\xC4", color::black, colours.popup_background},
        {26, 2, "Pictra - the main screen", colours.popup_highlight, colours.popup_background},
        {22, 20, "Press any key to close this help", color::black, colours.popup_background},
        {2, 21, "\xC0\xC4", color::black, colours.popup_background},
        centred(24, get_message(msg::bottom_frame_keys), color::yellow, color::black),
    };
}

std::vector<Shown> more_help() {
    return {
        {30, 2, "More about Pictra", colours.popup_highlight, colours.popup_background},
        {4, 19, "in Pictra's own directory.", color::black, colours.popup_background},
        {27, 20, "Press any key to return", color::black, colours.popup_background},
        {2, 21, "\xC0\xC4", color::black, colours.popup_background},
        centred(24, get_message(msg::bottom_frame_keys), color::yellow, color::black),
    };
}

std::vector<Shown> quit_question() {
    return {
        {18, 11, get_message(msg::quit_question).substr(0, 20), colours.popup_color, colours.popup_background},
        {49, 11, "<Y>", colours.popup_highlight, colours.popup_background},
        {58, 11, "<N>", colours.popup_highlight, colours.popup_background},
        centred(24, get_message(msg::bottom_frame_keys), color::yellow, color::black),
    };
}

std::vector<Shown> editor() {
    return {
        // An empty area of 22 rows inside the frame.
        {2, 2, std::string(78, ' '), color::yellow, blue},
        {2, 23, std::string(78, ' '), color::yellow, blue},
        centred(24, get_message(msg::editor_key_line), color::white, blue),
    };
}

std::vector<Shown> picker() {
    return {
        centred(1, get_message(msg::picker_title), color::white, blue),
        {3, 3, ".", colours.directory_color, color::black},
        {3, 5, "A.GIF", colours.gif_color, blue},
        {2, 19, "\xDF\xDF", color::light_green, blue},
        {4, 19, format_message(msg::status_page, {1, 1}), color::white, blue},
        message(3, 21, msg::picker_help_keys, colours.command_color, blue),
        message(3, 22, msg::picker_help_enter, colours.command_color, blue),
    };
}

// A box centred by draw_box holds its lines at the rows the 80x25 screen gives it.
std::vector<Shown> colour_options() {
    int widest = 0;
    for (int m : {msg::option_enter_views, msg::option_fade_in, msg::option_slide_seconds})
        widest = std::max(widest, message_length(m));
    const int x1 = (80 - (widest + 6)) / 2;
    const int text_column = (78 - widest) / 2;
    return {
        {x1, 10, "\xDA\xC4", color::black, colours.popup_background},
        message(text_column, 11, msg::option_enter_views, colours.popup_color, colours.popup_background),
        message(text_column, 13, msg::option_slide_seconds, colours.popup_color, colours.popup_background),
        {x1, 14, "\xC0\xC4", color::black, colours.popup_background},
    };
}

const ScreenCase screens[] = {
    {"MainScreen", {}, {key::f3}, main_screen, color::white},
    {"MainHelp", {key::f1}, {'x', key::f3}, main_help, color::white},
    {"MoreHelp", {key::f2}, {'x', key::f3}, more_help, color::white},
    {"QuitQuestion", {key::escape}, {'y'}, quit_question, color::white},
    {"ColourOptions", {key::alt_c, key::enter}, {key::enter, key::enter, key::enter, key::f3}, colour_options,
     color::white},
    {"Editor", {key::down, 'e', 'y'}, {key::escape, key::f3}, editor, color::yellow},
    {"Picker", {key::down, 'e', 'y', key::alt_i}, {key::escape, key::escape, 'n', key::f3}, picker, color::light_green},
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenOf24Rows : public testing::TestWithParam<ScreenCase> {
protected:
    TempDir dir;
};

INSTANTIATE_TEST_SUITE_P(Screens, ScreenOf24Rows, testing::ValuesIn(screens),
                         [](const testing::TestParamInfo<ScreenCase>& p) { return std::string(p.param.name); });

TEST_P(ScreenOf24Rows, ShowsWhatTheUserNeedsOnTheRowsThereAre) {
    const ScreenCase& c = GetParam();
    dir.file("A.GIF", gif_fixtures::header() + gif_fixtures::image() + gif_fixtures::trailer);
    dir.file("B.JPG");
    HeadlessPc machine("rows=24", dir.path());
    bool seen = false;
    for (int k : c.keys_to_it) machine.input().key(k);
    machine.input().check([&] {
        seen = true;
        EXPECT_EQ(pc::text_info().screen_height, 24);
        for (const Shown& s : c.expected()) {
            const int x = s.x != 0 ? s.x : centred_column(s.text);
            SCOPED_TRACE("row " + std::to_string(s.y) + ": " + row_text(s.y));
            EXPECT_EQ(text_at(x, s.y, static_cast<int>(s.text.size())), s.text);
            EXPECT_EQ(attr_at(x, s.y), color::attribute(s.fg, s.bg)) << s.text;
        }
        // The frame closes on the last row; the memory's 25th row stays blank.
        if (c.frame_fg >= 0) {
            EXPECT_EQ(char_at(1, 24), 0xDB);
            EXPECT_EQ(char_at(80, 24), 0xDB);
            EXPECT_EQ(attr_at(80, 24), color::attribute(c.frame_fg, blue));
        }
        EXPECT_EQ(row_text(25), std::string(80, ' '));
    });
    for (int k : c.keys_from_it) machine.input().key(k);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(machine.input().done());
}

// The clicks follow what moved: the panel's region ends above the status row,
// the page arrows are on it, and each key-bar label is where it is drawn.
TEST(ClicksOnAScreenOf24Rows, LandWhereTheirTextsAre) {
    TempDir dir;
    for (int i = 0; i < 81; ++i) dir.file("F" + std::to_string(i) + ".GIF");
    HeadlessPc machine("rows=24", dir.path());
    Shell shell;
    prepare_shell(shell);
    paint_main_screen(shell);
    rebuild_panel(shell);
    EXPECT_EQ(panel_click_region().y2, 17);
    EXPECT_EQ(text_at(62, 19, 6), "<PgUp>");
    for (const ClickRegion& arrow : {shell.regions[11], shell.regions[12]}) {
        EXPECT_EQ(arrow.y1, 18);
        EXPECT_EQ(arrow.y2, 18);
    }
    EXPECT_EQ(shell.regions[13].y1, 19);  // W
    EXPECT_EQ(shell.regions[1].y1, 21);   // ENTER
    EXPECT_EQ(shell.regions[9].y1, 22);   // D
    EXPECT_EQ(text_at(shell.regions[9].x1 + 1, shell.regions[9].y1 + 1, 1), "D");
}

// The editor keeps its 23 lines on the 22 rows it has: the area follows the
// cursor a line at a time, and every line is saved.
TEST(EditorOnAScreenOf24Rows, KeepsEveryLineWithinReach) {
    TempDir dir;
    const auto picture = dir.file("A.GIF", gif_fixtures::header() + gif_fixtures::image() + gif_fixtures::trailer);
    HeadlessPc machine("rows=24", dir.path());
    auto& input = machine.input();
    input.key(key::down).keys("ey");
    std::string comment;
    for (int n = 1; n <= 23; ++n) {
        const std::string line = "line " + std::to_string(n);
        input.keys(line);
        comment += line;
        if (n < 23) {
            input.key(key::enter);
            comment += "\r\n";
        }
    }
    auto line_on_row = [](int y, int n) {
        const std::string line = "line " + std::to_string(n);
        EXPECT_EQ(text_at(2, y, 78), line + std::string(78 - line.size(), ' ')) << "row " << y;
    };
    input.check([&] {
        // The last line on the last row of the area, the first scrolled away.
        for (int y = 2; y <= 23; ++y) line_on_row(y, y);
        EXPECT_EQ(pc::bios().cursor_row + 1, 23);
        EXPECT_EQ(centred_text(24, get_message(msg::editor_key_line)), get_message(msg::editor_key_line));
    });
    for (int n = 0; n < 22; ++n) input.key(key::up);
    input.check([&] {
        for (int y = 2; y <= 23; ++y) line_on_row(y, y - 1);
        EXPECT_EQ(pc::bios().cursor_row + 1, 2);
        EXPECT_EQ(attr_at(2, 2), color::attribute(color::light_gray, blue));
    });
    input.key(key::alt_q).key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(input.done());
    EXPECT_EQ(file_contents(picture),
              gif_fixtures::header() + gif_fixtures::image() + gif_fixtures::comment_extension(comment) +
                  gif_fixtures::trailer);
}

}  // namespace
