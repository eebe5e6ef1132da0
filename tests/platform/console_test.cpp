/*
 * Drives the text console of a headless PC and checks the result in two ways: cell by cell through
 * attr_at, char_at and text_at, which take screen coordinates, and through the cursor, which
 * counts from the window's top left corner. Both systems start at 1, column first. GoogleTest
 * builds a new fixture, and with it a new machine, for each TEST_F, so the order of calls matters
 * only within a test.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/hardware/text_screen.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"

namespace {

using testing_support::attr_at;
using testing_support::char_at;
using testing_support::text_at;

// The BIOS's normal attribute, and the ones the tests write.
constexpr uint8_t grey_on_black = color::attribute(color::light_gray, color::black);
constexpr uint8_t yellow_on_blue = color::attribute(color::yellow, color::blue);
constexpr uint8_t grey_on_red = color::attribute(color::light_gray, color::red);
constexpr uint8_t white_on_blue = color::attribute(color::white, color::blue);
constexpr uint8_t yellow_on_green = color::attribute(color::yellow, color::green);
constexpr uint8_t pink_on_cyan = color::attribute(color::light_magenta, color::cyan);

class Console : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine;
};

TEST_F(Console, BootsBlankWithTheBiosCursor) {
    EXPECT_EQ(testing_support::row_text(1), std::string(80, ' '));
    EXPECT_EQ(attr_at(80, 25), grey_on_black);
    auto info = pc::text_info();
    EXPECT_EQ(info.video_mode, 3);
    EXPECT_EQ(info.normal_attribute, grey_on_black);
    EXPECT_EQ(info.attribute, grey_on_black);
    EXPECT_EQ(info.win_left, 1);
    EXPECT_EQ(info.win_bottom, 25);
    uint8_t start = 0, end = 0;
    pc::read_cursor_shape(pc::video_page(), start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 7);
}

TEST_F(Console, WindowRelativeCursorAndClear) {
    pc::set_attribute(yellow_on_blue);
    // Columns 10 to 20 and rows 5 to 8, both ends included, make 11 by 4 cells; setting the window
    // also sends the cursor to its top left.
    pc::set_window(10, 5, 20, 8);
    EXPECT_EQ(pc::where_x(), 1);
    EXPECT_EQ(pc::where_y(), 1);
    pc::clear_window();
    EXPECT_EQ(attr_at(10, 5), yellow_on_blue);
    EXPECT_EQ(attr_at(20, 8), yellow_on_blue);
    EXPECT_EQ(attr_at(9, 5), grey_on_black);
    EXPECT_EQ(attr_at(21, 8), grey_on_black);
    EXPECT_EQ(attr_at(10, 9), grey_on_black);
    // Relative column 3 and row 2 are screen column 10 + 3 - 1 = 12 and screen row 5 + 2 - 1 = 6.
    pc::goto_xy(3, 2);
    pc::write_text("ab");
    EXPECT_EQ(text_at(12, 6, 2), "ab");
    EXPECT_EQ(pc::where_x(), 5);
    EXPECT_EQ(pc::where_y(), 2);
    pc::goto_xy(12, 1);  // outside the 11-column window: ignored
    EXPECT_EQ(pc::where_x(), 5);
}

TEST_F(Console, BadWindowsAreIgnored) {
    pc::set_window(5, 5, 10, 10);
    // Each rectangle breaks one rule: left below 1, right above 80, bottom above 25, left past
    // right, top past bottom. A refused window must leave the earlier one whole.
    for (auto [l, t, r, b] : {std::array{0, 1, 10, 10}, std::array{1, 1, 81, 10}, std::array{1, 1, 10, 26},
                              std::array{10, 1, 9, 10}, std::array{1, 10, 10, 9}}) {
        pc::set_window(l, t, r, b);
        auto info = pc::text_info();
        EXPECT_EQ(info.win_left, 5);
        EXPECT_EQ(info.win_top, 5);
        EXPECT_EQ(info.win_right, 10);
        EXPECT_EQ(info.win_bottom, 10);
    }
}

TEST_F(Console, ControlCharactersMoveTheCursor) {
    pc::set_window(5, 3, 14, 6);
    // The carriage return goes to column 1 without erasing, so X replaces only the a and the
    // cursor stands at column 2.
    pc::write_text("abc\rX");
    EXPECT_EQ(text_at(5, 3, 3), "Xbc");
    pc::write_text("\n");
    EXPECT_EQ(pc::where_x(), 2);  // line feed keeps the column
    EXPECT_EQ(pc::where_y(), 2);
    pc::write_text("\b\b\bY");      // backspace stops at the window's edge
    EXPECT_EQ(char_at(5, 4), 'Y');
    pc::write_text(std::string_view("\x01\x1b", 2));
    EXPECT_EQ(char_at(6, 4), 0x01);
    EXPECT_EQ(char_at(7, 4), 0x1B);
    int beeps = pc::beep_count();
    pc::write_text("\a");
    EXPECT_EQ(pc::beep_count(), beeps + 1);
    EXPECT_EQ(pc::where_x(), 4);
}

TEST_F(Console, WrapsAtTheRightEdgeAndScrollsTheWindowOnly) {
    pc::write_text("outside");  // row 1, above the window
    pc::set_window(5, 3, 8, 4);
    pc::set_attribute(grey_on_red);
    // The h in the last cell scrolls at once, not at the next character: abcd leaves the window,
    // efgh moves up, and the new bottom row is blank in the current attribute.
    pc::write_text("abcdefgh");  // fills both rows; wrapping past the last scrolls
    EXPECT_EQ(text_at(5, 3, 4), "efgh");
    EXPECT_EQ(text_at(5, 4, 4), "    ");
    EXPECT_EQ(attr_at(5, 4), grey_on_red);
    EXPECT_EQ(pc::where_x(), 1);
    EXPECT_EQ(pc::where_y(), 2);
    pc::write_text("ij\n");
    EXPECT_EQ(text_at(5, 3, 4), "ij  ");
    EXPECT_EQ(text_at(1, 1, 7), "outside");
    EXPECT_EQ(char_at(9, 3), ' ');
    EXPECT_EQ(attr_at(9, 3), grey_on_black);
}

TEST_F(Console, SaveAndRestoreRectangle) {
    pc::write_text("0123456789\r\nabcdefghij");
    // Three columns by two rows at two bytes a cell, character then attribute: 12 bytes, with the
    // second row starting at byte 6.
    std::vector<uint8_t> saved(3 * 2 * 2);
    ASSERT_TRUE(pc::save_rect(2, 1, 4, 2, saved));
    EXPECT_EQ(saved[0], '1');
    EXPECT_EQ(saved[1], grey_on_black);
    EXPECT_EQ(saved[6], 'b');
    pc::clear_window();
    ASSERT_TRUE(pc::restore_rect(6, 10, 8, 11, saved));
    EXPECT_EQ(text_at(6, 10, 3), "123");
    EXPECT_EQ(text_at(6, 11, 3), "bcd");
    EXPECT_EQ(char_at(9, 10), ' ');
    // One byte short of the 12 needed.
    std::vector<uint8_t> small(11);
    EXPECT_FALSE(pc::save_rect(2, 1, 4, 2, small));
    EXPECT_FALSE(pc::save_rect(78, 1, 81, 2, saved));
    EXPECT_FALSE(pc::restore_rect(1, 24, 3, 26, saved));
    std::vector<uint8_t> whole(4000);
    EXPECT_TRUE(pc::save_rect(1, 1, 80, 25, whole));
}

TEST_F(Console, CellWritesClipAtTheEndOfTheScreen) {
    const uint8_t pairs[] = {'x', white_on_blue, 'y', yellow_on_green, 'z', pink_on_cyan};
    pc::write_cells(79, 25, pairs);
    EXPECT_EQ(char_at(79, 25), 'x');
    EXPECT_EQ(attr_at(80, 25), yellow_on_green);
    EXPECT_EQ(pc::where_x(), 1);  // the cursor did not move
    pc::write_cells(80, 1, pairs);  // reading order: on to the next row
    EXPECT_EQ(char_at(80, 1), 'x');
    EXPECT_EQ(char_at(1, 2), 'y');
    // Filled with ones, so the 0 in out[2] shows that read_cells clears what lies past the last
    // cell instead of leaving it.
    uint8_t out[6] = {1, 1, 1, 1, 1, 1};
    pc::read_cells(80, 25, out);
    EXPECT_EQ(out[0], 'y');
    EXPECT_EQ(out[1], yellow_on_green);
    EXPECT_EQ(out[2], 0);
    pc::write_cells(1, 26, pairs);  // off the screen: nothing
}

TEST_F(Console, CursorShapeAndGenerations) {
    // A change of cursor shape alone has to change the generation.
    uint32_t before = pc::bios().generation;
    pc::write_cursor_shape(0x26, 7);
    uint8_t start = 0, end = 0;
    pc::read_cursor_shape(0, start, end);
    EXPECT_EQ(start, 0x26);
    EXPECT_EQ(end, 7);
    EXPECT_NE(pc::bios().generation, before);
}

TEST(ConsoleMono, VideoModeSeven) {
    testing_support::HeadlessPc machine("video=mono");
    EXPECT_EQ(pc::text_info().video_mode, 7);
}

}  // namespace
