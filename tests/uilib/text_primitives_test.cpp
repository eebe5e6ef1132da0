/*
 * Checks put_text_at, hide_cursor and draw_box by letting them write to a headless machine's
 * screen and reading the cells, cursor registers and console state back. Columns run from 1 to 80
 * and rows from 1 to 25, and -1 asks for centring. Many tests first flood the screen with a known
 * character and attribute, so that a stray write or a missing one shows up. The fixture builds a
 * new machine for each test, so no window, cursor shape or cell carries over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/hardware/text_screen.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

using testing_support::attr_at;
using testing_support::char_at;
using testing_support::row_text;
using testing_support::text_at;

namespace {

// A copy rather than a view, so that a picture taken earlier can be compared after more writing.
std::vector<uint8_t> screen() { return {pc::bios().cells, pc::bios().cells + pc::screen_bytes}; }

// Fills the screen with a pattern so that untouched cells can be told apart.
void fill_screen(char character, uint8_t attribute) {
    for (int i = 0; i < pc::screen_columns * pc::screen_rows; ++i) {
        // A cell is two bytes, the character first and its attribute after it.
        pc::bios().cells[i * 2] = static_cast<uint8_t>(character);
        pc::bios().cells[i * 2 + 1] = attribute;
    }
}

class TextPrimitives : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine;
};

TEST_F(TextPrimitives, CentredTextStartsAtTruncatedHalfOfTheRest) {
    fill_screen('.', 0x07);
    // 21 characters leave 59 columns; 59 / 2 truncates to 29, which is used directly as the
    // 1-based start, so the text covers columns 29 to 49.
    put_text_at(-1, 5, "abcdefghijklmnopqrstu", color::yellow, color::blue);
    EXPECT_EQ(char_at(28, 5), '.');
    EXPECT_EQ(text_at(29, 5, 21), "abcdefghijklmnopqrstu");
    EXPECT_EQ(char_at(50, 5), '.');
    EXPECT_EQ(attr_at(29, 5), color::attribute(color::yellow, color::blue));
    EXPECT_EQ(attr_at(49, 5), color::attribute(color::yellow, color::blue));
    // The neighbour still has the 0x07 of the fill, so the colours stop with the text.
    EXPECT_EQ(attr_at(50, 5), color::attribute(color::light_gray, color::black));
}

TEST_F(TextPrimitives, TwentyCharactersCentreInColumnThirty) {
    // (80 - 20) / 2 = 30 gives columns 30 to 49, with 29 free columns on the left and 31 on the
    // right.
    put_text_at(-1, 1, std::string(20, 'x'), color::light_gray, color::black);
    EXPECT_EQ(char_at(29, 1), ' ');
    EXPECT_EQ(char_at(30, 1), 'x');
    EXPECT_EQ(char_at(49, 1), 'x');
    EXPECT_EQ(char_at(50, 1), ' ');
}

TEST_F(TextPrimitives, EightyCharactersFillTheirRowExactly) {
    fill_screen('.', 0x07);
    std::string text;
    // Running digits rather than one repeated letter, so that a row shifted by a column would not
    // compare equal.
    for (int i = 0; i < 80; ++i) text += static_cast<char>('0' + i % 10);
    put_text_at(1, 3, text, color::white, color::red);
    EXPECT_EQ(row_text(3), text);
    EXPECT_EQ(attr_at(80, 3), color::attribute(color::white, color::red));
    EXPECT_EQ(row_text(2), std::string(80, '.'));
    EXPECT_EQ(row_text(4), std::string(80, '.'));
}

TEST_F(TextPrimitives, TextPastColumnEightyRunsOnInTheNextRow) {
    // Columns 75 to 80 take six characters and the other four go on at column 1 of row 4, since
    // the cells lie one after another in memory.
    put_text_at(75, 3, "0123456789", color::light_gray, color::black);
    EXPECT_EQ(text_at(75, 3, 6), "012345");
    EXPECT_EQ(text_at(1, 4, 4), "6789");
    EXPECT_EQ(char_at(5, 4), ' ');
}

TEST_F(TextPrimitives, CellsPastTheEndOfTheScreenAreDropped) {
    fill_screen('.', 0x07);
    std::vector<uint8_t> before = screen();
    // The first cell has index 24 * 80 + 74 = 1994 of 2000, so six of the ten characters fit.
    put_text_at(75, 25, "0123456789", color::light_gray, color::black);
    std::vector<uint8_t> after = screen();
    EXPECT_EQ(text_at(75, 25, 6), "012345");
    // Nothing but those six cells changed: no wrap to the top, nothing outside.
    for (size_t i = 0; i < (24 * 80 + 74) * 2; ++i) ASSERT_EQ(before[i], after[i]) << "byte " << i;
}

TEST_F(TextPrimitives, TextLongerThanEightyIsCutToEightyCells) {
    fill_screen('.', 0x07);
    // The cut to 80 happens whatever the position; otherwise the last 20 characters would run on
    // into row 3.
    put_text_at(1, 2, std::string(100, 'x'), color::light_gray, color::black);
    EXPECT_EQ(row_text(2), std::string(80, 'x'));
    EXPECT_EQ(row_text(3), std::string(80, '.'));
}

TEST_F(TextPrimitives, CentredFullRowStartsInColumnOne) {
    fill_screen('.', 0x07);
    // (80 - 80) / 2 is 0, and so is (80 - 79) / 2 below. Column 0 would be the last cell of the
    // row above, so the start is raised to 1; the checks of column 80 in rows 4 and 6 guard that.
    put_text_at(-1, 5, std::string(80, 'x'), color::light_gray, color::black);
    EXPECT_EQ(row_text(5), std::string(80, 'x'));
    EXPECT_EQ(char_at(80, 4), '.');
    put_text_at(-1, 7, std::string(79, 'y'), color::light_gray, color::black);
    EXPECT_EQ(text_at(1, 7, 79), std::string(79, 'y'));
    EXPECT_EQ(char_at(80, 6), '.');
}

TEST_F(TextPrimitives, ControlBytesAreWrittenAsGlyphsAndTheCursorStays) {
    // Console output would act on bell, carriage return and line feed. Writing straight to the
    // cells shows them as characters and leaves this cursor position alone.
    pc::goto_xy(7, 8);
    put_text_at(10, 2, std::string("\x07\x10\r\n", 4), color::light_gray, color::black);
    EXPECT_EQ(char_at(10, 2), 0x07);
    EXPECT_EQ(char_at(11, 2), 0x10);
    EXPECT_EQ(char_at(12, 2), '\r');
    EXPECT_EQ(char_at(13, 2), '\n');
    EXPECT_EQ(pc::where_x(), 7);
    EXPECT_EQ(pc::where_y(), 8);
}

TEST_F(TextPrimitives, HideCursorKeepsTheShapesLines) {
    pc::write_cursor_shape(6, 7);
    hide_cursor(1);
    // Hiding sets bit 0x20 in the start line, 6 | 0x20 = 0x26, and leaves the end line as it is.
    EXPECT_EQ(pc::bios().cursor_start, 0x26);
    EXPECT_EQ(pc::bios().cursor_end, 7);
    hide_cursor(1);
    EXPECT_EQ(pc::bios().cursor_start, 0x26);
    hide_cursor(0);
    EXPECT_EQ(pc::bios().cursor_start, 6);
    EXPECT_EQ(pc::bios().cursor_end, 7);

    // A second shape shows that the lines come back from the registers and not from a fixed
    // default.
    pc::write_cursor_shape(0, 13);
    hide_cursor(1);
    hide_cursor(0);
    EXPECT_EQ(pc::bios().cursor_start, 0);
    EXPECT_EQ(pc::bios().cursor_end, 13);
}

// ---- draw_box ----

TEST_F(TextPrimitives, CentredBoxOfWidthFortyAndHeightFive) {
    fill_screen('.', 0x07);
    // With -1 for the position, the next two numbers are width and height: (80 - 40) / 2 = 20
    // gives columns 20 to 59, and (25 - 5) / 2 = 10 gives rows 10 to 14.
    draw_box(-1, -1, 40, 5, color::white, color::blue, 2);
    EXPECT_EQ(char_at(20, 10), 0xDA);
    EXPECT_EQ(char_at(59, 10), 0xBF);
    EXPECT_EQ(char_at(20, 14), 0xC0);
    EXPECT_EQ(char_at(59, 14), 0xD9);
    EXPECT_EQ(char_at(19, 10), '.');
    EXPECT_EQ(char_at(60, 10), '.');
    EXPECT_EQ(char_at(20, 9), '.');
    EXPECT_EQ(char_at(20, 15), '.');
}

// Top and bottom edges have their own characters because they differ in style 1; left and right
// share one.
struct FrameCase {
    int style;
    uint8_t top, bottom, side, top_left, bottom_left, top_right, bottom_right;
};

// TextPrimitives is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class BoxFrames : public TextPrimitives, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(BoxFrames, FrameCharactersOfEachStyle) {
    const FrameCase& c = GetParam();
    fill_screen('.', 0x07);
    // With a real position, the third and fourth numbers are the right column and the bottom row,
    // both part of the frame.
    draw_box(10, 5, 20, 9, color::yellow, color::blue, c.style);
    const uint8_t attribute = color::attribute(color::yellow, color::blue);
    EXPECT_EQ(char_at(11, 5), c.top);
    EXPECT_EQ(char_at(19, 5), c.top);
    EXPECT_EQ(char_at(11, 9), c.bottom);
    EXPECT_EQ(char_at(10, 6), c.side);
    EXPECT_EQ(char_at(10, 8), c.side);
    EXPECT_EQ(char_at(20, 7), c.side);
    EXPECT_EQ(char_at(10, 5), c.top_left);
    EXPECT_EQ(char_at(10, 9), c.bottom_left);
    EXPECT_EQ(char_at(20, 5), c.top_right);
    EXPECT_EQ(char_at(20, 9), c.bottom_right);
    for (int x = 10; x <= 20; ++x) {
        EXPECT_EQ(attr_at(x, 5), attribute);
        EXPECT_EQ(attr_at(x, 9), attribute);
    }
    for (int y = 5; y <= 9; ++y) {
        EXPECT_EQ(attr_at(10, y), attribute);
        EXPECT_EQ(attr_at(20, y), attribute);
    }
    EXPECT_EQ(char_at(9, 7), '.');
    EXPECT_EQ(char_at(21, 7), '.');
}

INSTANTIATE_TEST_SUITE_P(Styles, BoxFrames,
                         ::testing::Values(FrameCase{1, 0xDF, 0xDC, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
                                           FrameCase{2, 0xC4, 0xC4, 0xB3, 0xDA, 0xC0, 0xBF, 0xD9},
                                           FrameCase{3, 0xCD, 0xCD, 0xBA, 0xC9, 0xC8, 0xBB, 0xBC},
                                           // Only the low byte of the style counts.
                                           FrameCase{0x103, 0xCD, 0xCD, 0xBA, 0xC9, 0xC8, 0xBB, 0xBC}));

TEST_F(TextPrimitives, RaisedLookIsBlackTopLeftAndWhiteBottomRight) {
    // color::raised is no single colour: it splits the frame into a dark and a light part. Both
    // left corners go with the dark edges and both right corners with the light ones.
    draw_box(30, 10, 50, 14, color::raised, color::light_gray, 2);
    // The high half of the byte is the background, 7 for light gray; the low half is the
    // foreground, 0 for black or 15 for white.
    const uint8_t black = 0x70;
    const uint8_t white = 0x7F;
    EXPECT_EQ(attr_at(40, 10), black);  // top edge
    EXPECT_EQ(attr_at(30, 12), black);  // left edge
    EXPECT_EQ(attr_at(30, 10), black);  // top-left
    EXPECT_EQ(attr_at(30, 14), black);  // bottom-left
    EXPECT_EQ(attr_at(40, 14), white);  // bottom edge
    EXPECT_EQ(attr_at(50, 12), white);  // right edge
    EXPECT_EQ(attr_at(50, 10), white);  // top-right
    EXPECT_EQ(attr_at(50, 14), white);  // bottom-right
    EXPECT_EQ(char_at(30, 10), 0xDA);
    EXPECT_EQ(char_at(50, 14), 0xD9);
    // Black on grey inside.
    EXPECT_EQ(char_at(40, 12), ' ');
    EXPECT_EQ(attr_at(40, 12), color::attribute(color::black, color::light_gray));
    EXPECT_EQ(pc::text_info().attribute, 0x70);
}

TEST_F(TextPrimitives, StyleZeroOnlyClearsTheInterior) {
    fill_screen('x', 0x1E);
    // The low byte of 0x100 is 0, so this is style 0: the frame cells keep both character and
    // attribute while the inside is cleared in the new colours.
    draw_box(10, 5, 20, 9, color::white, color::green, 0x100);
    for (int x = 10; x <= 20; ++x) {
        EXPECT_EQ(char_at(x, 5), 'x');
        EXPECT_EQ(attr_at(x, 5), color::attribute(color::yellow, color::blue));
        EXPECT_EQ(char_at(x, 9), 'x');
    }
    EXPECT_EQ(char_at(10, 7), 'x');
    EXPECT_EQ(char_at(20, 7), 'x');
    for (int y = 6; y <= 8; ++y)
        for (int x = 11; x <= 19; ++x) {
            ASSERT_EQ(char_at(x, y), ' ');
            ASSERT_EQ(attr_at(x, y), color::attribute(color::white, color::green));
        }
}

TEST_F(TextPrimitives, AfterABoxTheWholeScreenIsTheWindowWithTheInteriorAttribute) {
    // A small window and a moved cursor to start from, so that the values below can only come from
    // draw_box.
    pc::set_window(5, 5, 30, 20);
    pc::goto_xy(3, 3);
    draw_box(10, 5, 20, 9, color::light_cyan, color::cyan, 1);
    const pc::TextInfo info = pc::text_info();
    EXPECT_EQ(info.win_left, 1);
    EXPECT_EQ(info.win_top, 1);
    EXPECT_EQ(info.win_right, 80);
    EXPECT_EQ(info.win_bottom, 25);
    EXPECT_EQ(pc::where_x(), 1);
    EXPECT_EQ(pc::where_y(), 1);
    EXPECT_EQ(info.attribute, color::attribute(color::light_cyan, color::cyan));
    // Text through the console takes the box's colours.
    pc::write_text("Q");
    // The cursor went home with the full window, which is why the Q lands in the first cell.
    EXPECT_EQ(attr_at(1, 1), color::attribute(color::light_cyan, color::cyan));
}

TEST_F(TextPrimitives, BoxWithoutInteriorClearsNothingElse) {
    fill_screen('.', 0x07);
    // Two columns by two rows are all frame: the interior would run from column 11 back to 10 and
    // has to count as empty. Style 0 draws no frame either.
    draw_box(10, 5, 11, 6, color::white, color::blue, 0);
    for (int y = 1; y <= 25; ++y) ASSERT_EQ(row_text(y), std::string(80, '.'));
}

TEST_F(TextPrimitives, BoxPartlyOffTheScreenKeepsItsCellsOnIt) {
    fill_screen('.', 0x07);
    draw_box(70, 22, 90, 30, color::white, color::blue, 1);
    EXPECT_EQ(char_at(70, 22), 0xDB);
    // An ordinary piece of the top edge: the corner belongs to column 90 and is dropped, not moved
    // to the border.
    EXPECT_EQ(char_at(80, 22), 0xDF);
    // Still the left side, as the bottom edge would be in row 30.
    EXPECT_EQ(char_at(70, 25), 0xDB);
    EXPECT_EQ(char_at(75, 25), ' ');
    // The top edge does not run on into the next row.
    EXPECT_EQ(text_at(1, 23, 69), std::string(69, '.'));
    EXPECT_EQ(text_at(1, 1, 80), std::string(80, '.'));
}

}  // namespace
