/*
 * Drives edit_line with scripted keys on a headless machine and checks the edited string, the
 * returned code, the beeps, the screen cells and the cursor. A table of cases feeds one
 * parameterised test, which paints a field, places the cursor and queues the keys before the call
 * that consumes them. Two further tests cover the colours of the field and a second call made from
 * a new cursor position.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

using key::backspace, key::del, key::end, key::enter, key::escape, key::f1, key::home, key::ins, key::left, key::pgdn,
    key::right, key::up;

// The field is anchored at (11, 5) and painted with ten "_" beforehand, as
// callers do.
constexpr int anchor_x = 11;
constexpr int anchor_y = 5;

struct EditCase {
    const char* name;
    std::string initial;
    int max_len;
    std::string allowed;
    std::vector<int> keys;
    std::string expected_text;
    // Enter and Escape both give 0, so a caller tells Escape by the text, which becomes the single
    // character 0x1B. The other ending keys give their own code and leave the text as edited so
    // far.
    int expected_return;
    int expected_beeps;
    std::string expected_cells;  // ten cells from the anchor
    // Sampled while the field waits for the last key, so that key has no effect on it: {'X',
    // escape} expects 1, the column after the X.
    int expected_cursor;         // cursor column relative to the anchor, after the last key
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EditCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Backspace and Enter count as characters to be allowed: a case that leaves one of them out
// expects a beep for it. This string must stay above the table, which copies it during
// initialisation in order of definition.
const std::string letters = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + '\b' + '\r';

// InsertOpensACell, traced: Right moves to index 1, Ins turns "ABCD" into "A_BCD" without moving
// the cursor, and X overwrites the new "_" to give "AXBCD" with the cursor at 2.
const EditCase cases[] = {
    {"RightAtEndAddsUnderscore", "AB", 8, letters, {end, right, enter}, "AB_", 0, 0, "AB________", 3},
    {"RightInsideTextOnlyMoves", "AB", 8, letters, {right, right, right, enter}, "AB_", 0, 0, "AB________", 3},
    {"TypingAtMaxLenBeeps", "", 3, letters, {'A', 'B', 'C', 'D', enter}, "ABC", 0, 1, "ABC_______", 3},
    {"RightAtMaxLenBeeps", "", 2, letters, {right, right, right, enter}, "__", 0, 1, "__________", 2},
    {"BackspaceAtAnchorBeeps", "AB", 8, letters, {backspace, enter}, "AB", 0, 1, "AB________", 0},
    {"LeftAtAnchorBeeps", "AB", 8, letters, {left, enter}, "AB", 0, 1, "AB________", 0},
    {"EnterEndsEvenWhenNotAllowed", "AB", 8, "AB\b", {enter}, "AB", 0, 1, "AB________", 0},
    {"BackspaceOnlyBeepsWhenNotAllowed", "AB", 8, "AB\r", {end, backspace, enter}, "AB", 0, 1, "AB________", 2},
    {"RefusedCharacterBeeps", "AB", 8, letters, {'z', '1', enter}, "AB", 0, 2, "AB________", 0},
    {"EscEmptiesTheText", "AB", 8, letters, {'X', escape}, "\x1b", 0, 0, "XB________", 1},
    {"UpReturnsItsCodeWithTheTextSoFar", "AB", 8, letters, {'X', up}, "XB", up, 0, "XB________", 1},
    {"PgDnReturnsItsCode", "AB", 8, letters, {pgdn}, "AB", pgdn, 0, "AB________", 0},
    {"F1ReturnsItsCode", "AB", 8, letters, {f1}, "AB", f1, 0, "AB________", 0},
    {"TypingOverwrites", "HELLO", 8, letters, {'J', 'A', enter}, "JALLO", 0, 0, "JALLO_____", 2},
    {"TypingAtTheEndExtends", "AB", 8, letters, {end, 'C', enter}, "ABC", 0, 0, "ABC_______", 3},
    {"BackspaceInsideTheText", "ABCD", 8, letters, {end, left, backspace, enter}, "ABD", 0, 0, "ABD_______", 2},
    {"BackspaceAtTheEnd", "ABCD", 8, letters, {end, backspace, backspace, enter}, "AB", 0, 0, "AB________", 2},
    {"InsertOpensACell", "ABCD", 8, letters, {right, ins, 'X', enter}, "AXBCD", 0, 0, "AXBCD_____", 2},
    {"InsertKeepsTheCursor", "ABCD", 8, letters, {right, ins, ins, enter}, "A__BCD", 0, 0, "A__BCD____", 1},
    {"InsertAtTheEndDoesNothing", "AB", 8, letters, {end, ins, enter}, "AB", 0, 0, "AB________", 2},
    {"InsertWithAFullTextDoesNothing", "ABCD", 4, letters, {ins, enter}, "ABCD", 0, 0, "ABCD______", 0},
    {"DeleteInsideTheText", "ABCD", 8, letters, {right, del, enter}, "ACD", 0, 0, "ACD_______", 1},
    {"DeleteAtTheEndDoesNothing", "ABCD", 8, letters, {end, del, enter}, "ABCD", 0, 0, "ABCD______", 4},
    {"HomeGoesBackToTheAnchor", "ABCD", 8, letters, {end, home, 'X', enter}, "XBCD", 0, 0, "XBCD______", 1},
    {"EndGoesPastTheText", "ABCD", 8, letters, {end, 'E', 'F', enter}, "ABCDEF", 0, 0, "ABCDEF____", 6},
    {"OverlongTextIsShownButNotExtended", "ABCDEF", 4, letters, {end, 'X', right, home, 'Y', enter}, "YBCDEF", 0, 2,
     "YBCDEF____", 1},
    {"NegativeMaxLenAcceptsNothing", "", -3, letters, {'A', right, enter}, "", 0, 2, "__________", 0},
};

class EditLine : public ::testing::TestWithParam<EditCase> {
protected:
    testing_support::HeadlessPc machine;
};

TEST_P(EditLine, KeyTable) {
    const EditCase& c = GetParam();
    put_text_at(anchor_x, anchor_y, std::string(10, '_'), color::light_gray, color::black);
    // edit_line takes no coordinates; the cursor position at the call becomes its anchor.
    pc::goto_xy(anchor_x, anchor_y);
    // No case expects -1, so a check that never ran shows up as a failure.
    int cursor = -1;
    for (size_t i = 0; i < c.keys.size(); ++i) {
        // Just before the last key, where the field has put the cursor.
        if (i + 1 == c.keys.size()) machine.input().check([&] { cursor = pc::where_x() - anchor_x; });
        machine.input().key(c.keys[i]);
    }
    std::string text = c.initial;
    // Compared as a difference, so beeps counted before the call do not matter.
    const int beeps_before = pc::beep_count();

    const int result = edit_line(text, c.max_len, c.allowed, color::yellow, color::blue);

    EXPECT_EQ(result, c.expected_return);
    EXPECT_EQ(text, c.expected_text);
    EXPECT_EQ(pc::beep_count() - beeps_before, c.expected_beeps);
    EXPECT_EQ(testing_support::text_at(anchor_x, anchor_y, 10), c.expected_cells);
    EXPECT_EQ(cursor, c.expected_cursor);
    EXPECT_EQ(pc::where_y(), anchor_y);
    // Keys left over would mean that the field ended before the last key of the case.
    EXPECT_TRUE(machine.input().done());
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Keys, EditLine, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<EditCase>& param) { return std::string(param.param.name); });

class EditLineCells : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine;
};

// Q overwrites the A, yet the untouched B changes colour as well, because the whole text is
// painted. The third cell lies past the text and keeps the colours of the underscores.
TEST_F(EditLineCells, FieldCellsTakeTheFieldColours) {
    put_text_at(anchor_x, anchor_y, std::string(10, '_'), color::light_gray, color::black);
    pc::goto_xy(anchor_x, anchor_y);
    machine.input().key('Q').key(enter);
    std::string text = "AB";
    edit_line(text, 8, letters, color::yellow, color::blue);
    EXPECT_EQ(testing_support::attr_at(anchor_x, anchor_y), color::attribute(color::yellow, color::blue));
    EXPECT_EQ(testing_support::attr_at(anchor_x + 1, anchor_y), color::attribute(color::yellow, color::blue));
    EXPECT_EQ(testing_support::attr_at(anchor_x + 2, anchor_y), color::attribute(color::light_gray, color::black));
}

TEST_F(EditLineCells, ANewCallReanchorsAtTheCursor) {
    pc::goto_xy(20, 7);
    machine.input().key(up);
    std::string text = "AB";
    ASSERT_EQ(edit_line(text, 8, letters, color::light_gray, color::black), up);
    // A caller that loops on the returned key starts again at index 0 of where
    // the cursor now is.
    pc::goto_xy(30, 7);
    machine.input().key('Z').key(enter);
    edit_line(text, 8, letters, color::light_gray, color::black);
    EXPECT_EQ(text, "ZB");
    EXPECT_EQ(testing_support::text_at(30, 7, 2), "ZB");
    EXPECT_EQ(testing_support::text_at(20, 7, 2), "AB");
}

}  // namespace
