// The editor's line model on its own: every editing key at the edges of the area,
// loading a stored comment into the 23 x 78 lines, and the comment a save makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/comments/editor_text.h"

namespace {

namespace k = key;

std::string repeat(char c, size_t n) { return std::string(n, c); }

// 80 different letters a user types along one line.
std::vector<int> eighty_keys() {
    std::vector<int> keys;
    // The codes run from '!' (33) to 'p' (112), so none of them is a space or 127, a key that
    // types nothing.
    for (int i = 0; i < 80; ++i) keys.push_back('!' + i);
    return keys;
}

// What eighty_keys() must leave behind when typing over: the first 77 characters, '!' to 'm', and
// then 'p', the 80th. In column 77 the cursor cannot go on, so keys 78, 79 and 80 all land in that
// cell and each one beeps, which gives the 3 beeps of the table.
std::string eighty_then_kept() {
    std::string line;
    for (int i = 0; i < 77; ++i) line.push_back(static_cast<char>('!' + i));
    line.push_back(static_cast<char>('!' + 79));
    return line;
}

// One row of the key table: a starting state, the keys pressed and the whole state that must
// result. Columns and rows count from 0, so the area ends at column 77 and row 22.
struct KeyCase {
    const char* name;
    std::vector<std::string> lines;  // initial lines from line 0
    int column, row;                 // where the cursor starts
    // True presses Ins once before the keys, so another Ins among the keys switches back to typing
    // over.
    bool insert;
    std::vector<int> keys;
    // Cells are compared exactly. A removal inside the text leaves a space at its end: "ABCD"
    // without its B is "ACD " with four cells, not "ACD".
    std::vector<std::string> expected;  // lines from line 0; the rest empty
    int expected_column, expected_row;
    // Beeps of the keys alone; the moves that place the cursor must make none.
    int beeps;
    // Tells whether an editing key was taken, not whether the text differs: Backspace in column 0,
    // Del past the end and Enter set it although the lines stay the same. Cursor moves, 127 and
    // refused characters leave it false.
    bool modified;
};

class EditorKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EditorKey, ChangesTextAndCursorAsTheTableSays) {
    const KeyCase& c = GetParam();
    // No encoding is set here, and the table relies on the default behaving as code page 437:
    // bytes 128 to 255 are kept as typed, and the euro sign (U+20AC) is refused with a beep.
    EditorText text;
    for (size_t n = 0; n < c.lines.size(); ++n) text.set_line(static_cast<int>(n), c.lines[n]);
    // The cursor is walked to its start with real keys, and a beep on the way stops the test, so a
    // case cannot silently begin in the wrong place. Right may go past the end of the text, which
    // is how a case stands in column 5 of "AB".
    for (int i = 0; i < c.column; ++i) ASSERT_FALSE(text.apply(k::right).beep);
    for (int i = 0; i < c.row; ++i) ASSERT_FALSE(text.apply(k::down).beep);
    if (c.insert) text.apply(k::ins);
    // Setting lines, moving and switching to insert must not count as a change, or the check of
    // modified() at the end would say nothing about the keys.
    ASSERT_FALSE(text.modified());

    int beeps = 0;
    for (int key : c.keys) beeps += text.apply(key).beep ? 1 : 0;

    // All the lines of the area are checked, so a key that disturbs a line the case does not list
    // fails. Such a line must be truly empty, not filled with spaces.
    for (int n = 0; n < editor_line_count; ++n) {
        const std::string want = static_cast<size_t>(n) < c.expected.size() ? c.expected[static_cast<size_t>(n)] : "";
        EXPECT_EQ(text.line(n), want) << "line " << n;
    }
    EXPECT_EQ(text.column(), c.expected_column);
    EXPECT_EQ(text.row(), c.expected_row);
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(text.modified(), c.modified);
}

// A line that fills all 78 cells. It runs from '0' (48) to 'z' (122) in 75 cells and starts again
// with '0', '1', '2' in the last three. Neighbours differ, so a shift by one cell shows, and there
// is no space at the end for End or a save to skip.
const std::string full = [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s.push_back(static_cast<char>('0' + i % 75));
    return s;
}();

// Many rows sit on either side of an edge. Typing 'X' in column 5 of "AB" fills columns 2 to 4
// with spaces. Inserting at the start of a full line pushes its last character out without a beep,
// while inserting in column 77 replaces that cell and beeps because the cursor cannot advance.
// Enter on the last line beeps, yet still returns the cursor to column 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorKey,
    ::testing::Values(
        KeyCase{"typing_on_an_empty_line", {}, 0, 0, false, {'A', 'B'}, {"AB"}, 2, 0, 0, true},
        KeyCase{"typing_over", {"ABCD"}, 1, 0, false, {'X', 'Y'}, {"AXYD"}, 3, 0, 0, true},
        KeyCase{"inserting", {"ABCD"}, 1, 0, true, {'X', 'Y'}, {"AXYBCD"}, 3, 0, 0, true},
        KeyCase{"eighty_keys_leave_78_the_last_three_replace_the_78th", {}, 0, 0, false, eighty_keys(),
                {eighty_then_kept()}, 77, 0, 3, true},
        KeyCase{"insert_at_the_start_of_a_full_line_drops_its_last", {full}, 0, 0, true, {'#'},
                {"#" + full.substr(0, 77)}, 1, 0, 0, true},
        KeyCase{"insert_in_the_last_column_replaces_nothing_else", {full}, 77, 0, true, {'#'},
                {full.substr(0, 77) + "#"}, 77, 0, 1, true},
        KeyCase{"typing_past_the_end_fills_the_gap_with_spaces", {"AB"}, 5, 0, false, {'X'}, {"AB   X"}, 6, 0,
                0, true},
        KeyCase{"inserting_past_the_end_fills_the_gap_with_spaces", {"AB"}, 4, 0, true, {'X'}, {"AB  X"}, 5, 0, 0,
                true},
        KeyCase{"control_characters_are_typed_like_letters", {}, 0, 0, false, {1, 9, 31}, {"\x01\x09\x1f"}, 3, 0,
                0, true},
        KeyCase{"backspace_removes_left_of_the_cursor", {"ABCD"}, 2, 0, false, {k::backspace}, {"ACD "}, 1, 0, 0,
                true},
        KeyCase{"backspace_in_column_one_beeps_and_removes_nothing", {"ABCD"}, 0, 0, false, {k::backspace},
                {"ABCD"}, 0, 0, 1, true},
        KeyCase{"backspace_past_the_end_only_moves", {"AB"}, 5, 0, false, {k::backspace}, {"AB"}, 4, 0, 0, true},
        KeyCase{"backspace_on_a_full_line_keeps_78_cells", {full}, 78 - 1, 0, false, {k::backspace},
                {full.substr(0, 76) + full.substr(77) + " "}, 76, 0, 0, true},
        KeyCase{"del_removes_at_the_cursor", {"ABCD"}, 1, 0, false, {k::del}, {"ACD "}, 1, 0, 0, true},
        KeyCase{"del_past_the_end_changes_nothing", {"AB"}, 3, 0, false, {k::del}, {"AB"}, 3, 0, 0, true},
        KeyCase{"enter_goes_to_the_next_line_without_splitting", {"ABCD"}, 2, 0, false, {k::enter}, {"ABCD"}, 0,
                1, 0, true},
        KeyCase{"enter_on_the_last_line_beeps_and_stays", {}, 5, 22, false, {k::enter}, {}, 0, 22, 1, true},
        KeyCase{"up_on_the_first_line_beeps", {}, 3, 0, false, {k::up}, {}, 3, 0, 1, false},
        KeyCase{"down_on_the_last_line_beeps", {}, 0, 22, false, {k::down}, {}, 0, 22, 1, false},
        KeyCase{"left_in_the_first_column_beeps", {}, 0, 4, false, {k::left}, {}, 0, 4, 1, false},
        KeyCase{"right_in_the_last_column_beeps", {}, 77, 0, false, {k::right}, {}, 77, 0, 1, false},
        KeyCase{"moves_inside_the_area", {}, 10, 10, false, {k::up, k::left, k::left, k::down, k::down, k::right},
                {}, 9, 11, 0, false},
        KeyCase{"home", {"ABC"}, 9, 0, false, {k::home}, {"ABC"}, 0, 0, 0, false},
        KeyCase{"end_after_the_last_character", {"ABC"}, 0, 0, false, {k::end}, {"ABC"}, 3, 0, 0, false},
        KeyCase{"end_ignores_trailing_spaces", {"ABC   "}, 0, 0, false, {k::end}, {"ABC   "}, 3, 0, 0, false},
        KeyCase{"end_on_an_empty_line", {}, 7, 0, false, {k::end}, {}, 0, 0, 0, false},
        KeyCase{"end_on_a_blank_line", {"    "}, 7, 0, false, {k::end}, {"    "}, 0, 0, 0, false},
        KeyCase{"end_on_a_full_line_stands_on_the_last_character", {full}, 0, 0, false, {k::end}, {full}, 77, 0, 0,
                false},
        KeyCase{"alt_d_moves_the_lines_below_up", {"L0", "L1", "L2"}, 4, 0, false, {k::alt_d}, {"L1", "L2"}, 4, 0,
                0, true},
        KeyCase{"alt_d_in_the_middle", {"L0", "L1", "L2"}, 0, 1, false, {k::alt_d}, {"L0", "L2"}, 0, 1, 0, true},
        KeyCase{"alt_d_on_the_last_line_empties_it",
                {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Last"},
                0, 22, false, {k::alt_d}, {}, 0, 22, 0, true},
        KeyCase{"bytes_of_128_to_255_are_typed_like_letters", {"AB"}, 0, 0, false, {128, 200, 254, 255},
                {"\x80\xC8\xFE\xFF"}, 4, 0, 0, true},
        KeyCase{"127_does_nothing", {"AB"}, 0, 0, false, {127}, {"AB"}, 0, 0, 0, false},
        KeyCase{"a_character_code_page_437_lacks_beeps_and_changes_nothing", {"AB"}, 1, 0, false,
                {k::unicode(0x20AC), k::unicode(0x2014)}, {"AB"}, 1, 0, 2, false},
        KeyCase{"other_extended_keys_do_nothing", {"AB"}, 1, 0, false, {k::pgup, k::pgdn, k::f2, k::alt_z}, {"AB"}, 1, 0, 0,
                false},
        KeyCase{"insert_toggles_back_to_typing_over", {"ABCD"}, 0, 0, true, {k::ins, 'X'}, {"XBCD"}, 1, 0, 0,
                true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(EditorKeyEffect, NamesWhatTheScreenMustRedraw) {
    EditorText text;
    text.set_line(3, "ABC");
    for (int i = 0; i < 3; ++i) text.apply(k::down);
    text.apply(k::right);

    KeyEffect over = text.apply('x');
    EXPECT_EQ(over.redraw, KeyEffect::Redraw::cell);
    EXPECT_EQ(over.line, 3);
    // The effect names the cell that was written, not the cursor, which has already moved on to
    // column 2.
    EXPECT_EQ(over.column, 1);

    EXPECT_EQ(text.apply(k::ins).redraw, KeyEffect::Redraw::shape);
    EXPECT_TRUE(text.insert());
    KeyEffect inserted = text.apply('y');
    // An insert pushes the rest of the line to the right, so redrawing a single cell would leave
    // the old 'C' in place of 'y' and lose the new one beside it.
    EXPECT_EQ(inserted.redraw, KeyEffect::Redraw::line);
    EXPECT_EQ(inserted.line, 3);
    EXPECT_EQ(text.apply(k::del).redraw, KeyEffect::Redraw::line);
    // Removing a line moves the lines below it up, so more than the cursor's line changes.
    EXPECT_EQ(text.apply(k::alt_d).redraw, KeyEffect::Redraw::area);
    EXPECT_EQ(text.apply(k::left).redraw, KeyEffect::Redraw::none);
}

struct LoadCase {
    const char* name;
    std::string stored;
    std::vector<std::string> lines;
    // The result of load(): false when text is left over after the last line of the area. Running
    // on is no failure: 200 characters become lines of 78, 78 and 44, and the result is true.
    bool all_fit;
};

class EditorLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(EditorLoad, FitsTheStoredTextIntoTheArea) {
    const LoadCase& c = GetParam();
    EditorText text;
    // load() has to replace what the area held. This line would survive in any case that stores
    // fewer than six lines if the old text were not cleared.
    text.set_line(5, "left over from before");
    EXPECT_EQ(text.load(c.stored), c.all_fit);
    for (int n = 0; n < editor_line_count; ++n) {
        const std::string want = static_cast<size_t>(n) < c.lines.size() ? c.lines[static_cast<size_t>(n)] : "";
        EXPECT_EQ(text.line(n), want) << "line " << n;
    }
    EXPECT_EQ(text.column(), 0);
    EXPECT_EQ(text.row(), 0);
}

// The last line ends in CR LF too, so 23 lines carry 23 line ends. The case with exactly 23
// expects everything to fit: a line end after the last line must not ask for a 24th.
std::string numbered_lines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

std::vector<std::string> numbered_list(int count) {
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) v.push_back("line " + std::to_string(i));
    return v;
}

// A CR LF pair is one line end, but two returns in a row are two, which gives the empty line
// between "C" and "D". A line end right after 78 characters closes that line and adds no empty
// one. The NUL case passes its length, 10, because a string built from the bare literal would stop
// at the NUL before load() saw it. The area holds 23 * 78 = 1794 characters, so 1795 is the
// smallest unbroken text that does not fit.
INSTANTIATE_TEST_SUITE_P(
    Stored, EditorLoad,
    ::testing::Values(
        LoadCase{"empty", "", {}, true},
        LoadCase{"crlf_lines", "AB\r\nCD", {"AB", "CD"}, true},
        LoadCase{"empty_lines_between", "AB\r\n\r\nCD\r\n", {"AB", "", "CD"}, true},
        LoadCase{"bare_line_feeds_and_returns_end_lines_too", "A\nB\rC\r\rD", {"A", "B", "C", "", "D"}, true},
        LoadCase{"a_return_before_a_letter_keeps_the_letter", "AB\rCD", {"AB", "CD"}, true},
        LoadCase{"long_line_runs_on", repeat('x', 200), {repeat('x', 78), repeat('x', 78), repeat('x', 44)}, true},
        LoadCase{"full_line_then_line_end_makes_no_empty_line", repeat('y', 78) + "\r\nZ", {repeat('y', 78), "Z"},
                 true},
        LoadCase{"ends_at_a_nul", std::string("AB\r\nC\0D\r\nE", 10), {"AB", "C"}, true},
        LoadCase{"high_and_control_bytes_are_kept", "\x01\x07\x1b\x80\xff\xdb", {"\x01\x07\x1b\x80\xff\xdb"}, true},
        LoadCase{"exactly_23_lines", numbered_lines(23), numbered_list(23), true},
        LoadCase{"thirty_lines_keep_the_first_23", numbered_lines(30), numbered_list(23), false},
        LoadCase{"more_than_the_area_holds", repeat('q', 23 * 78 + 1), std::vector<std::string>(23, repeat('q', 78)),
                 false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

std::string twenty_two_line_ends() {
    std::string s;
    for (int i = 0; i < 22; ++i) s += "\r\n";
    return s;
}

struct SaveCase {
    const char* name;
    std::vector<std::string> lines;
    std::string comment;
};

class EditorSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(EditorSave, BuildsTheComment) {
    const SaveCase& c = GetParam();
    EditorText text;
    for (size_t n = 0; n < c.lines.size(); ++n) text.set_line(static_cast<int>(n), c.lines[n]);
    // The argument is what comment() returns when only blanks are left, so a recognisable text
    // here shows that the fallback was taken.
    EXPECT_EQ(text.comment("(nothing)"), c.comment);
}

// Spaces at the end of a line and blank lines after the last text are dropped, while leading
// spaces and empty lines in between stay. Only the space (20h) is trimmed: the code page's
// no-break space, FFh, is kept even at the end. CR LF stands between lines, with none after the
// last.
INSTANTIATE_TEST_SUITE_P(
    Lines, EditorSave,
    ::testing::Values(SaveCase{"empty_line_between_gives_bare_line_ends", {"AB", "", "CD"}, "AB\r\n\r\nCD"},
                      SaveCase{"full_line_and_another", {full, "next"}, full + "\r\nnext"},
                      SaveCase{"trailing_spaces_and_blank_lines_go", {"A  ", " B ", "   ", ""}, "A\r\n B"},
                      SaveCase{"high_bytes_are_kept", {"A\x80Z\xfe", "\xc4\xc4"}, "A\x80Z\xfe\r\n\xc4\xc4"},
                      SaveCase{"a_no_break_space_at_the_end_is_kept", {"A\xff"}, "A\xff"},
                      SaveCase{"control_bytes_stay", {"\x01\x09x"}, "\x01\x09x"},
                      SaveCase{"text_only_on_the_last_line", {"", "", "", "", "", "", "", "", "", "", "", "",
                                                               "", "", "", "", "", "", "", "", "", "", "end"},
                               twenty_two_line_ends() + "end"},
                      SaveCase{"nothing_but_blanks_gives_the_empty_text", {"   ", " "}, "(nothing)"},
                      SaveCase{"no_lines_at_all_gives_the_empty_text", {}, "(nothing)"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The lines cover the risky places: a full line followed by a line end, empty lines in between and
// text in the last row. If the full line's CR LF made an extra empty line, all below would slip
// down by one and "last" would no longer fit.
TEST(EditorRoundTrip, ASavedCommentLoadsBackAsTheSameLines) {
    EditorText first;
    first.set_line(0, full);
    first.set_line(1, "second");
    first.set_line(3, "fourth");
    first.set_line(22, "last");
    const std::string comment = first.comment("-");
    EditorText second;
    EXPECT_TRUE(second.load(comment));
    for (int n = 0; n < editor_line_count; ++n) EXPECT_EQ(second.line(n), first.line(n)) << "line " << n;
    // Saving what was loaded gives the same bytes, so opening and saving again does not alter a
    // comment bit by bit.
    EXPECT_EQ(second.comment("-"), comment);
}

}  // namespace

namespace {

// Lines of a UTF-8 text: every key moves a character's bytes with its cell.
struct Utf8Case {
    const char* name;
    std::vector<std::string> lines;  // imported, from line 0
    int column;
    std::vector<int> keys;
    std::string saved;
};

// repeat() takes a single char; this one takes a string, so that a character of several bytes can
// be repeated whole.
std::string times(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Three bytes, but one cell, which shows as FEh.
const std::string sun = "\xE6\x97\xA5";  // a character code page 437 lacks

class EditorUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(EditorUtf8, KeepsEachCharactersBytes) {
    const Utf8Case& c = GetParam();
    EditorText text;
    // Lines are set under this encoding: the byte 81h in "Z\x81rich" is saved as C3h BCh here,
    // where a code page 437 text would keep it.
    text.set_encoding(comment_text::Encoding::utf8);
    for (size_t n = 0; n < c.lines.size(); ++n) text.set_line(static_cast<int>(n), c.lines[n]);
    for (int i = 0; i < c.column; ++i) text.apply(key::right);
    for (int k : c.keys) text.apply(k);
    EXPECT_EQ(text.comment("empty"), c.saved);
}

// A key that treated bytes as cells would cut a character apart. Inserting 'x' into 78 characters
// of three bytes must drop exactly the last one, leaving 77 whole. A character typed in column 3
// of a line with one cell gets two spaces before it, for columns 1 and 2, however many bytes the
// first cell holds.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorUtf8,
    testing::Values(
        Utf8Case{"insert_on_a_full_line", {times(sun, 78)}, 0, {key::ins, 'x'}, "x" + times(sun, 77)},
        Utf8Case{"overwrite", {"a" + sun + "b"}, 1, {'c'}, "acb"},
        Utf8Case{"del", {"a" + sun + "b"}, 1, {key::del}, "ab"},
        Utf8Case{"backspace", {"a" + sun + "b"}, 2, {key::backspace}, "ab"},
        Utf8Case{"typed_past_the_end", {sun}, 3, {0x81}, sun + "  \xC3\xBC"},
        Utf8Case{"alt_d", {sun, "a", sun + "b"}, 0, {key::alt_d}, "a\r\n" + sun + "b"},
        Utf8Case{"a_code_page_437_line_imported", {"Z\x81rich", sun}, 0, {}, "Z\xC3\xBCrich\r\n" + sun},
        Utf8Case{"a_line_of_more_than_78_imported", {times(sun, 80)}, 0, {}, times(sun, 78)}),
    [](const testing::TestParamInfo<Utf8Case>& p) { return std::string(p.param.name); });

TEST(EditorUtf8Load, CountsCharactersNotBytes) {
    EditorText text;
    text.set_encoding(comment_text::Encoding::utf8);
    EXPECT_TRUE(text.load(times(sun, 78) + "\r\n" + sun));
    // 78 characters and 1 more; the line end is not counted, and neither are the 237 bytes they
    // take.
    EXPECT_EQ(text.stored_fit().characters, 79u);
    EXPECT_TRUE(text.stored_fit().fits());
    // line() gives the cells shown, one byte a character, while comment() gives the stored bytes.
    EXPECT_EQ(text.line(0), std::string(78, '\xFE'));
    // The 79th character runs on into the next line.
    EXPECT_TRUE(text.load(times(sun, 79)));
    // load() still returns true here, as the text fits into the area; only split tells that a line
    // was broken to make it fit.
    EXPECT_TRUE(text.stored_fit().split);
    EXPECT_EQ(text.line(1), "\xFE");
}

// A code page 437 text: every byte it holds is saved as it is, a character typed
// that the code page has is its byte, one it lacks is refused and named.
struct Cp437Case {
    const char* name;
    std::string stored;
    std::vector<int> keys;
    std::string saved;
    std::vector<char32_t> refused;  // in the order the keys met them
};

class EditorCp437 : public ::testing::TestWithParam<Cp437Case> {};

TEST_P(EditorCp437, KeepsEveryByteAndRefusesWhatItCannotHold) {
    const Cp437Case& c = GetParam();
    EditorText text;
    text.set_encoding(comment_text::Encoding::cp437);
    text.load(c.stored);
    std::vector<char32_t> refused;
    for (int key : c.keys) {
        const KeyEffect effect = text.apply(key);
        // refused is the code point that could not be taken, or 0 when there was none. It is
        // checked apart from beep because keys also beep at the edges of the area.
        if (effect.refused) {
            EXPECT_TRUE(effect.beep) << "a refusal beeps";
            refused.push_back(effect.refused);
        }
    }
    EXPECT_EQ(text.comment("empty"), c.saved);
    EXPECT_EQ(refused, c.refused);
}

// The last case shows that a refusal does not move the cursor. The ø is refused in column 0, Right
// goes to column 1, it is refused again, and Del removes the 81h there, leaving "Zrich". Had
// either refusal advanced the cursor, Del would have taken a later letter.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorCp437,
    testing::Values(
        // The picture's "Café in Zürich" with "ok " typed in front of it.
        Cp437Case{"accented_letters_stay_after_an_edit", "Caf\x82 in Z\x81rich", {key::ins, 'o', 'k', ' '},
                  "ok Caf\x82 in Z\x81rich", {}},
        Cp437Case{"kept_without_a_change", "\xC9\xCD\xBB \xB0\xB1\xB2\xDB \xE1\xFF\r\n\xAE\xAF", {},
                  "\xC9\xCD\xBB \xB0\xB1\xB2\xDB \xE1\xFF\r\n\xAE\xAF", {}},
        Cp437Case{"typed_letters_of_the_code_page_are_their_bytes", "", {'Z', 0x81, 'r', 0x82, ' ', 0xE1, 0x9C},
                  "Z\x81r\x82 \xE1\x9C", {}},
        Cp437Case{"characters_it_lacks_are_refused", "Caf\x82",
                  {key::end, ' ', key::unicode(0x20AC), '5', key::unicode(0x2014), key::unicode(0x1F600), '!'},
                  "Caf\x82 5!", {0x20AC, 0x2014, 0x1F600}},
        Cp437Case{"a_refused_character_leaves_the_line_as_it_was", "Z\x81rich",
                  {key::ins, key::unicode(0xF8), key::right, key::unicode(0xF8), key::del}, "Zrich", {0xF8, 0xF8}}),
    [](const testing::TestParamInfo<Cp437Case>& p) { return std::string(p.param.name); });

// A UTF-8 text takes every character typed: the ones code page 437 lacks are
// shown by their stand-in (or the control glyph that is theirs) and saved as
// themselves.
struct TypedUtf8Case {
    const char* name;
    std::vector<int> keys;
    std::string cells;
    std::string saved;
};

class EditorUtf8Typing : public ::testing::TestWithParam<TypedUtf8Case> {};

TEST_P(EditorUtf8Typing, KeepsEveryCharacterTyped) {
    const TypedUtf8Case& c = GetParam();
    EditorText text;
    text.set_encoding(comment_text::Encoding::utf8);
    // Cursor keys and Del are among the keys, and they must report no refusal either.
    for (int key : c.keys) EXPECT_EQ(text.apply(key).refused, char32_t{0});
    EXPECT_EQ(text.line(0), c.cells);
    EXPECT_EQ(text.comment("empty"), c.saved);
}

// Keys below 256 are code page bytes and are saved as their UTF-8 form: 82h becomes C3h A9h. In
// the last case the euro and the dash fill columns 0 and 1, Left returns to column 1, ø replaces
// the dash, and Home and Del remove the euro. The cells are then FEh and a space, and the save
// drops the space and writes just the two bytes of ø.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorUtf8Typing,
    testing::Values(
        // A—B€C øD
        TypedUtf8Case{"dash_euro_and_o_slash",
                      {'A', key::unicode(0x2014), 'B', key::unicode(0x20AC), 'C', ' ', key::unicode(0xF8), 'D'},
                      "A\xFE" "B\xFE" "C \xFE" "D", "A\xE2\x80\x94" "B\xE2\x82\xAC" "C \xC3\xB8" "D"},
        TypedUtf8Case{"four_bytes", {key::unicode(0x1F600), '!'}, "\xFE!", "\xF0\x9F\x98\x80!"},
        TypedUtf8Case{"a_control_glyph_shows_as_itself", {key::unicode(0x263A)}, "\x01", "\xE2\x98\xBA"},
        TypedUtf8Case{"letters_of_the_code_page_and_its_square", {0x82, 0xFE, 0xFF}, "\x82\xFE\xFF",
                      "\xC3\xA9\xE2\x96\xA0\xC2\xA0"},
        TypedUtf8Case{"typed_over_and_removed",
                      {key::unicode(0x20AC), key::unicode(0x2014), key::left, key::unicode(0xF8), key::home, key::del},
                      "\xFE ", "\xC3\xB8"}),
    [](const testing::TestParamInfo<TypedUtf8Case>& p) { return std::string(p.param.name); });

}  // namespace
