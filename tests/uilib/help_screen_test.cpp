/*
 * Exercises show_help on a headless machine, from finding a topic in the files to putting the
 * screen back. A topic number selects a four-byte offset in PICTRA.HLI, and that offset is where
 * the topic's text starts in PICTRA.HLP. The files lie in a temporary directory that show_help
 * finds through the program path, which is shared state and has to be reset after a test. The box
 * is inspected from a check in the scripted input, while show_help waits for its key. Snapshots
 * taken before and after the call tell whether the cells under the box came back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/hardware/text_screen.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

using testing_support::attr_at;
using testing_support::char_at;
using testing_support::text_at;

namespace {

// Returns a copy of the whole text screen, so a snapshot taken before show_help stays unchanged
// while the box is drawn over the live cells.
std::vector<uint8_t> screen() { return {pc::bios().cells, pc::bios().cells + pc::screen_bytes}; }

// What the fixture's screen holds in every cell of row y.
char filler(int y) { return static_cast<char>('a' + y % 26); }

// Encodes an offset as the index stores it, four bytes with the lowest first. 4 becomes 04 00 00
// 00, and 100000 (0x186A0) becomes A0 86 01 00.
std::string index_entry(uint32_t offset) {
    std::string entry;
    for (int i = 0; i < 4; ++i) entry += static_cast<char>((offset >> (8 * i)) & 0xFF);
    return entry;
}

// Gives a test a machine whose cells all differ from a help box, plus a directory for its help
// files. A test that writes no files gets the failure path for a missing index.
class HelpScreen : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine;
    testing_support::TempDir dir;

    void SetUp() override {
        const std::optional<std::string> directory = pc::dos::dos_path(dir.path().string());
        ASSERT_TRUE(directory);
        // The help files share the program's name, so this path makes show_help look for
        // PICTRA.HLI and PICTRA.HLP in the temporary directory.
        set_message_program_path(*directory + "\\PICTRA");
        // A screen with something on every cell, and a visible cursor of a
        // known shape, so that the restore can be seen.
        for (int y = 1; y <= 25; ++y) put_text_at(1, y, std::string(80, filler(y)), color::light_gray, color::blue);
        pc::write_cursor_shape(6, 7);
        // The mouse state outlives a single test, so it goes back to its defaults here and nothing
        // carries over.
        mouse = MouseState{};
    }
    // The path set in SetUp points into a directory that goes away with the fixture, so the real
    // program path has to return before another test runs.
    void TearDown() override { set_message_program_path(pc::dos::program_path()); }

    // Help files holding the given topics one after the other.
    void help_files(std::initializer_list<std::string> topics) {
        // The leading junk puts topic 0 at offset 4, so a reader that ignored the index and
        // started at byte 0 would be noticed. No terminator is added between topics: a topic that
        // must end on a NUL has to bring its own, as an explicit std::string length.
        std::string index, text = "junk";
        for (const std::string& topic : topics) {
            index += index_entry(static_cast<uint32_t>(text.size()));
            text += topic;
        }
        dir.file("PICTRA.HLI", index);
        dir.file("PICTRA.HLP", text);
    }

    // Shows the topic; inspect runs while it waits for the key.
    void show(int topic, int fg, int bg, int highlight_fg, std::function<void()> inspect) {
        bool seen = false;
        // The check has to be queued before the key. It then runs while show_help is waiting with
        // the box still up; after the key the box may already be gone.
        machine.input().check([&] {
            inspect();
            seen = true;
        });
        machine.input().key(key::f1);
        show_help(topic, fg, bg, highlight_fg);
        // Without this flag a show_help that returned without asking for input would skip every
        // expectation in inspect and still pass.
        EXPECT_TRUE(seen);
        EXPECT_TRUE(machine.input().done());
    }
};

TEST_F(HelpScreen, BoxFitsTheTopic) {
    // "first" takes five bytes after the four of junk, so topic 1 starts at offset 9. The length
    // 14 counts the closing NUL, which a plain literal would drop.
    help_files({"first", std::string("ab\r\nabcd\r\nabc\0", 14)});
    const std::vector<uint8_t> before = screen();
    show(1, 15, 1, 14, [] {
        // Box (35,10)-(42,14), style 1 with fg 15.
        for (auto [x, y] : {std::pair{35, 10}, {42, 10}, {35, 14}, {42, 14}}) {
            EXPECT_EQ(char_at(x, y), 0xDB) << x << "," << y;
            EXPECT_EQ(attr_at(x, y), color::attribute(color::white, color::blue)) << x << "," << y;
        }
        // The border is made of code page 437 blocks: 0xDB is the full block, 0xDF the upper half
        // and 0xDC the lower half.
        EXPECT_EQ(char_at(36, 10), 0xDF);
        EXPECT_EQ(char_at(41, 14), 0xDC);
        EXPECT_EQ(char_at(34, 12), filler(12));  // outside: untouched
        EXPECT_EQ(char_at(43, 12), filler(12));
        // The longest line has four characters and W is one more, 5. Text starts at column 37,
        // after one blank column inside the border.
        EXPECT_EQ(text_at(36, 11, 6), " ab   ");
        EXPECT_EQ(text_at(36, 12, 6), " abcd ");
        EXPECT_EQ(text_at(36, 13, 6), " abc  ");
        EXPECT_EQ(attr_at(37, 11), color::attribute(color::white, color::blue));
        // Bit 0x20 of the cursor's start line switches the cursor off, so it is hidden while the
        // box waits.
        EXPECT_EQ(pc::bios().cursor_start & 0x20, 0x20);
    });
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(pc::bios().cursor_start, 6);
    EXPECT_EQ(pc::bios().cursor_end, 7);
    // The text window must cover the full screen again, or later window-relative output would land
    // inside the old box.
    const pc::TextInfo info = pc::text_info();
    EXPECT_EQ(info.win_left, 1);
    EXPECT_EQ(info.win_top, 1);
    EXPECT_EQ(info.win_right, 80);
    EXPECT_EQ(info.win_bottom, 25);
}

// An fg of 16 lies outside the sixteen colours and selects another frame: single-line corners,
// black at the top left and white at the bottom right. The text itself is then black on the given
// background.
TEST_F(HelpScreen, FgSixteenGivesTheRaisedFrame) {
    help_files({std::string("ab\r\nabcd\r\nabc\0", 14)});
    show(0, 16, 7, 4, [] {
        EXPECT_EQ(char_at(35, 10), 0xDA);
        EXPECT_EQ(attr_at(35, 10), color::attribute(color::black, color::light_gray));
        EXPECT_EQ(char_at(42, 14), 0xD9);
        EXPECT_EQ(attr_at(42, 14), color::attribute(color::white, color::light_gray));
        EXPECT_EQ(text_at(37, 12, 4), "abcd");
        EXPECT_EQ(attr_at(37, 12), color::attribute(color::black, color::light_gray));
    });
}

// Byte 0x10 switches to the highlight colour and 0x11 back to fg. Both count towards the width but
// take no cell, so a, b, c and d stand side by side in columns 36-39. The literal is split because
// b, c and d are hex digits and would otherwise be read as part of the escape before them.
TEST_F(HelpScreen, ColourSwitchesTakeNoCell) {
    // Line 1 counts six bytes, so W = 7: left 36, box (34,10)-(43,13).
    help_files({std::string("a\x10" "bc\x11" "d\r\nxyz\0", 12)});
    show(0, 15, 1, 14, [] {
        EXPECT_EQ(char_at(34, 10), 0xDB);
        EXPECT_EQ(char_at(43, 13), 0xDB);
        EXPECT_EQ(text_at(36, 11, 5), "abcd ");
        EXPECT_EQ(attr_at(36, 11), color::attribute(color::white, color::blue));
        EXPECT_EQ(attr_at(37, 11), color::attribute(color::yellow, color::blue));
        EXPECT_EQ(attr_at(38, 11), color::attribute(color::yellow, color::blue));
        EXPECT_EQ(attr_at(39, 11), color::attribute(color::white, color::blue));
        EXPECT_EQ(text_at(36, 12, 3), "xyz");
        EXPECT_EQ(attr_at(36, 12), color::attribute(color::white, color::blue));
    });
}

// No help files are written here. The failure box is yellow on black whatever colours the caller
// passed, and its right edge is column 53. The 24 characters of text fill columns 28-51.
TEST_F(HelpScreen, MissingIndexShowsABoxAndPutsTheScreenBack) {
    const std::vector<uint8_t> before = screen();
    show(0, 15, 1, 14, [] {
        EXPECT_EQ(char_at(26, 10), 0xDB);
        EXPECT_EQ(char_at(53, 12), 0xDB);
        EXPECT_EQ(attr_at(26, 10), color::attribute(color::yellow, color::black));
        EXPECT_EQ(char_at(54, 11), filler(11));
        EXPECT_EQ(text_at(28, 11, 24), "Unable to open help file");
        EXPECT_EQ(attr_at(28, 11), color::attribute(color::yellow, color::black));
    });
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(pc::bios().cursor_start & 0x20, 0);
}

TEST_F(HelpScreen, TopicWithoutIndexEntryShowsTheIndexFailure) {
    help_files({std::string("only\0", 5)});
    // Replaces the index with six bytes. Entry 0 is whole, but entry 1 needs bytes 4 to 7 and only
    // 4 and 5 exist.
    dir.file("PICTRA.HLI", index_entry(4) + "\x01\x02");  // entry 1 cut short
    const std::vector<uint8_t> before = screen();
    // Three ways to miss an entry: one cut short, one that would start at byte 28, past the end,
    // and a negative number. Each must give the same box as a missing index.
    for (int topic : {1, 7, -1}) {
        show(topic, 15, 1, 14, [] {
            EXPECT_EQ(text_at(28, 11, 24), "Unable to open help file");
            EXPECT_EQ(char_at(53, 12), 0xDB);
        });
        EXPECT_EQ(screen(), before);
    }
}

// With a readable index but no text file the box differs from the index failure: it reaches column
// 54 and its text is red. It also stays on the screen after the key, so this test compares no
// snapshots.
TEST_F(HelpScreen, MissingHelpTextLeavesItsBoxStanding) {
    dir.file("PICTRA.HLI", index_entry(0));
    show(0, 15, 1, 14, [] {
        EXPECT_EQ(char_at(26, 10), 0xDB);
        EXPECT_EQ(char_at(54, 12), 0xDB);
        EXPECT_EQ(attr_at(54, 12), color::attribute(color::yellow, color::black));
        EXPECT_EQ(text_at(28, 11, 24), "Unable to open help file");
        EXPECT_EQ(attr_at(28, 11), color::attribute(color::red, color::black));
    });
    EXPECT_EQ(char_at(54, 12), 0xDB);
    EXPECT_EQ(text_at(28, 11, 24), "Unable to open help file");
    EXPECT_EQ(pc::bios().cursor_start & 0x20, 0);
}

TEST_F(HelpScreen, TopicWithoutNulEndsAtTheEndOfTheFile) {
    dir.file("PICTRA.HLI", index_entry(0));
    dir.file("PICTRA.HLP", "ab\r\nabcd");
    // L 2, W 3: left 38, box (36,10)-(41,13).
    const std::vector<uint8_t> before = screen();
    // The text area is columns 38-40 and column 41 is already border, so three characters of the
    // last line can be seen.
    show(0, 15, 1, 14, [] {
        EXPECT_EQ(char_at(36, 10), 0xDB);
        EXPECT_EQ(char_at(41, 13), 0xDB);
        EXPECT_EQ(text_at(38, 11, 2), "ab");
        EXPECT_EQ(text_at(38, 12, 3), "abc");
    });
    EXPECT_EQ(screen(), before);
}

// The offset lies far beyond the five-byte text file, which counts as an empty topic: one blank
// cell inside a three by three box.
TEST_F(HelpScreen, OffsetPastTheEndShowsAnEmptyBox) {
    dir.file("PICTRA.HLI", index_entry(100000));
    dir.file("PICTRA.HLP", std::string("text\0", 5));
    const std::vector<uint8_t> before = screen();
    // L 1, W 0: box (38,11)-(40,13).
    show(0, 15, 1, 14, [] {
        EXPECT_EQ(char_at(38, 11), 0xDB);
        EXPECT_EQ(char_at(40, 13), 0xDB);
        EXPECT_EQ(char_at(39, 12), ' ');
        EXPECT_EQ(char_at(37, 12), filler(12));
    });
    EXPECT_EQ(screen(), before);
}

TEST_F(HelpScreen, OversizedTopicIsCutToABoxOnTheScreen) {
    // Forty lines of a hundred characters, far past 2000 bytes and without a NUL.
    std::string topic;
    for (int i = 0; i < 40; ++i) topic += std::string(100, static_cast<char>('A' + i % 26)) + "\r\n";
    dir.file("PICTRA.HLI", index_entry(0));
    dir.file("PICTRA.HLP", topic);
    const std::vector<uint8_t> before = screen();
    // 2000 bytes hold 19 lines of 102 bytes and the first 62 characters of the
    // twentieth: L 20, W cut to 74, so left 3, right 77, box (1,1)-(77,22).
    show(0, 15, 1, 14, [] {
        EXPECT_EQ(char_at(1, 1), 0xDB);
        EXPECT_EQ(char_at(77, 1), 0xDB);
        EXPECT_EQ(char_at(1, 22), 0xDB);
        EXPECT_EQ(char_at(77, 22), 0xDB);
        EXPECT_EQ(char_at(78, 12), filler(12));
        EXPECT_EQ(text_at(1, 23, 80), std::string(80, filler(23)));
        // Line n of the topic stands in row n + 1, so the A line is in row 2, the S line
        // (nineteenth) in row 20 and the T line in row 21. A cut line fills 73 of the 74 columns
        // and leaves the last one blank.
        EXPECT_EQ(text_at(3, 2, 74), std::string(73, 'A') + " ");
        EXPECT_EQ(text_at(3, 20, 74), std::string(73, 'S') + " ");
        EXPECT_EQ(text_at(3, 21, 74), std::string(62, 'T') + std::string(12, ' '));
    });
    EXPECT_EQ(screen(), before);
}

TEST_F(HelpScreen, TallTopicShowsItsFirstTwentyOneLines) {
    std::string topic;
    // The topic is only 91 bytes, so it is the line limit and not the 2000 bytes that cuts it. The
    // twenty-first line is 'A' + 20, a U, in row 22.
    for (int i = 0; i < 30; ++i) topic += std::string(1, static_cast<char>('A' + i)) + "\r\n";
    topic += '\0';
    help_files({topic});
    // W 2, L 21: left 39, right 41, box (37,1)-(41,23).
    show(0, 15, 1, 14, [] {
        EXPECT_EQ(char_at(37, 1), 0xDB);
        EXPECT_EQ(char_at(41, 23), 0xDB);
        EXPECT_EQ(char_at(39, 2), 'A');
        EXPECT_EQ(char_at(39, 22), 'U');
        EXPECT_EQ(text_at(37, 24, 5), std::string(5, filler(24)));
    });
}

}  // namespace

namespace {

// The box stands centred on the screen's rows, never on its top edge's row above
// the first or past its last: on a screen of 24 rows the tallest topic still
// shows its 21 lines.
struct HeightCase {
    // The height the machine is started with, and the topic's line count before any cut.
    int screen_rows, lines;
    // Expected rows of the top and bottom border, counted from 1.
    int box_top, box_bottom;
};

// Does not build on HelpScreen, whose machine is created without options: here the number of rows
// comes from the parameter, so the test body does its own setup.
class HelpScreenHeights : public testing::TestWithParam<HeightCase> {};

TEST_P(HelpScreenHeights, CentresTheBoxOnTheScreen) {
    const HeightCase c = GetParam();
    testing_support::HeadlessPc machine("rows=" + std::to_string(c.screen_rows));
    testing_support::TempDir dir;
    const std::optional<std::string> directory = pc::dos::dos_path(dir.path().string());
    // Stops before the program path is changed, so leaving the test here needs no reset.
    ASSERT_TRUE(directory);
    set_message_program_path(*directory + "\\PICTRA");
    for (int y = 1; y <= c.screen_rows; ++y) put_text_at(1, y, std::string(80, filler(y)), color::light_gray, color::blue);
    std::string topic;
    // Builds lines - 1 lettered lines and then a Z without a line break. Three lines give A, B, Z.
    for (int i = 0; i + 1 < c.lines; ++i) topic += std::string(1, static_cast<char>('A' + i)) + "\r\n";
    topic += std::string("Z") + '\0';
    dir.file("PICTRA.HLI", index_entry(0));
    dir.file("PICTRA.HLP", topic);
    const int shown = std::min(c.lines, 21);
    machine.input().check([&] {
        // W 2: the box spans columns 37-41.
        EXPECT_EQ(char_at(37, c.box_top), 0xDB);
        EXPECT_EQ(char_at(41, c.box_bottom), 0xDB);
        EXPECT_EQ(char_at(39, c.box_top + 1), 'A');
        // A topic shown whole ends in its Z. With 22 lines only 21 are shown, and the last one is
        // 'A' + 20, a U.
        EXPECT_EQ(char_at(39, c.box_bottom - 1), shown == c.lines ? 'Z' : static_cast<uint8_t>('A' + shown - 1));
        // A box that starts in row 1 has no row above it to compare. Below there is always one, as
        // the lowest bottom is row 23 on a screen of 24.
        if (c.box_top > 1) {
            EXPECT_EQ(text_at(37, c.box_top - 1, 5), std::string(5, filler(c.box_top - 1)));
        }
        EXPECT_EQ(text_at(37, c.box_bottom + 1, 5), std::string(5, filler(c.box_bottom + 1)));
    });
    machine.input().key(key::f1);
    show_help(0, 15, 1, 14);
    EXPECT_TRUE(machine.input().done());
    EXPECT_EQ(pc::text_info().win_bottom, c.screen_rows);
    set_message_program_path(pc::dos::program_path());
}

// The expected rows fit top = (rows - L) / 2 - 1, at least 1, and bottom = top + L + 1, with L cut
// to 21. For 3 lines on 25 rows that is 22 / 2 - 1 = 10 and 14; for 21 lines on 24 rows it gives
// 0, raised to 1, and 23.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HelpScreenHeights,
    testing::Values(HeightCase{25, 3, 10, 14}, HeightCase{24, 3, 9, 13}, HeightCase{25, 19, 2, 22},
                    HeightCase{24, 19, 1, 21}, HeightCase{24, 21, 1, 23}, HeightCase{24, 22, 1, 23}),
    [](const testing::TestParamInfo<HeightCase>& p) {
        return std::to_string(p.param.lines) + "_lines_on_" + std::to_string(p.param.screen_rows) + "_rows";
    });

}  // namespace
