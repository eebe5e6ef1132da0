// The first print's printer list and port question, the font list of every
// print, the choice kept in DEFAULT.GPD and the notices of missing or damaged
// printer files, through the whole shell with LPT1 and LPT2 mapped to host files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/dos/dos_faults.h"
#include "tests/shell/printer_fixtures.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

using namespace printer_fixtures;
using testing_support::row_text;
namespace fs = std::filesystem;

namespace {

constexpr uint8_t on_blue(int fg) { return color::attribute(fg, color::blue); }
constexpr uint8_t selected = color::attribute(color::light_gray, color::black);

// Columns and rows count from 1, and a cell is two bytes, character then attribute. Column 60 of
// row 2 is cell 80 + 59 = 139, bytes 278 and 279. Text is not clipped at column 80: it would run
// on into the next row.
void put(Screen& screen, int x, int y, const std::string& text, uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t cell = static_cast<size_t>((y - 1) * 80 + (x - 1)) + i;
        screen[2 * cell] = static_cast<uint8_t>(text[i]);
        screen[2 * cell + 1] = attribute;
    }
}

// Changes attributes only, from x1 to x2 inclusive, so a bar can be laid over text already put.
void paint(Screen& screen, int x1, int x2, int y, uint8_t attribute) {
    for (int x = x1; x <= x2; ++x) screen[static_cast<size_t>(2 * ((y - 1) * 80 + x - 1) + 1)] = attribute;
}

// The result is used as a column counted from 1, rounded down: the 13 characters of "Select a
// font" start at (80 - 13) / 2 = 33.
int centred(const std::string& text) { return (80 - static_cast<int>(text.size())) / 2; }

// The printer list as it must look: cleared in white on blue, the title in light
// green, the names in white from row 2, message 30 on the screen's last row
// (25, or 24 on a screen of 24 rows, whose memory keeps its 25th row blank) when
// more follow, and the selected row light grey on black across the screen.
Screen list_screen(const std::vector<std::string>& names, bool more, int selected_row, int last_row = 25) {
    Screen screen{};
    // A row is 160 bytes. With last_row 24 the loop stops at byte 3840 and the 25th row stays
    // zero; a test on such a screen has to fill that row in itself.
    for (size_t i = 0; i < static_cast<size_t>(last_row) * 160; i += 2) {
        screen[i] = ' ';
        screen[i + 1] = on_blue(color::white);
    }
    const std::string title = get_message(msg::printer_list_title);
    put(screen, centred(title), 1, title, on_blue(color::light_green));
    for (size_t i = 0; i < names.size(); ++i) put(screen, 1, 2 + static_cast<int>(i), names[i], on_blue(color::white));
    if (more) {
        const std::string line = get_message(msg::more_printers);
        put(screen, centred(line), last_row, line, on_blue(color::light_green));
    }
    // Painted last, because put() sets attributes too. When the bar is on the more line, this
    // turns its light green into the bar's colours.
    paint(screen, 1, 80, selected_row, selected);
    return screen;
}

// Holds for 0 to 99. The leading zero makes the byte order of the names equal to their numeric
// order; without it "Printer 10" would sort before "Printer 9".
std::string two_digits(int i) { return std::string(1, static_cast<char>('0' + i / 10)) + static_cast<char>('0' + i % 10); }
std::string printer_name(int i) { return "Printer " + two_digits(i); }
std::string definition_of(int i) { return "P" + two_digits(i) + ".GPD"; }
// The sequence a printer of the numbered list sends: its number.
std::string sequence_of(int i) { return "<" + definition_of(i).substr(1, 2) + ">"; }

// numbered_printers() writes into program_dir, which boot() sets, so a test has to call boot()
// first.
class PrinterSetupScreens : public PrinterTest {
protected:
    // n printers, numbered in the list's order, each with a definition of its own.
    void numbered_printers(int n) {
        std::string list;
        for (int i = n - 1; i >= 0; --i) {  // the file's order is not the list's
            list += list_record(definition_of(i), printer_name(i));
            // With a single font the print goes ahead without the font list, even though that
            // font's string is empty, so the output holds just the printer's number and the text.
            program_file(definition_of(i), definition({sequence_of(i), "", "", ""}, {{"Only", ""}}));
        }
        program_file("PICTRA.GPD", list);
    }
    // Half open: names(23, 24) is the one name "Printer 23".
    std::vector<std::string> names(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i < to; ++i) out.push_back(printer_name(i));
        return out;
    }
    // The picture has to be in the directory before boot() starts a machine on it.
    void SetUp() override { files.dir.file("pics/HELLO.GIF", hello_gif); }
};

// ---- the printer list ----

TEST_F(PrinterSetupScreens, TwentyThreePrintersShowMessage30WhichShowsTheSamePageAgain) {
    boot();
    numbered_printers(23);
    // Keys and checks are only queued here; they take place when finish() runs the shell. The
    // lambdas capture by reference, so whatever they use has to live until then.
    input().key('p').key('p').check([&] { expect_same_screen(screen_cells(), list_screen(names(0, 23), true, 2)); });
    // From row 2, 23 steps lead past the names on rows 2 to 24 and onto the more line on row 25,
    // which the bar can reach like a name.
    for (int i = 0; i < 23; ++i) input().key(key::down);
    input().check([&] { expect_same_screen(screen_cells(), list_screen(names(0, 23), true, 25)); });
    input().key(key::down).check([&] { expect_same_screen(screen_cells(), list_screen(names(0, 23), true, 25)); });
    // There is no 24th name to go on to, so Enter on the more line shows the first page again with
    // the bar back on row 2.
    input().key(key::enter).check([&] { expect_same_screen(screen_cells(), list_screen(names(0, 23), true, 2)); });
    input().key(key::up).check([&] { expect_same_screen(screen_cells(), list_screen(names(0, 23), true, 2)); });
    // One step down from row 2 is the second name, number 01, which the output and the choice
    // below must both carry.
    input().key(key::down).key(key::enter).key('1');
    finish();
    EXPECT_EQ(printed(), sent(sequence_of(1), "Hello"));
    EXPECT_EQ(file_contents(program_dir / "DEFAULT.GPD"), choice('1', definition_of(1)));
}

TEST_F(PrinterSetupScreens, TwentyFourPrintersHaveASecondPageWithTheLast) {
    // The second port gets a host file of its own, so output sent to the wrong port would show up
    // as a file for LPT1.
    boot(",lpt2=" + (files.dir.path() / "lpt2.out").string());
    numbered_printers(24);
    input().key('p').key('p');
    for (int i = 0; i < 23; ++i) input().key(key::down);
    // The first page took 23 names, so the second holds only number 23, with the bar on it and no
    // more line.
    input().key(key::enter).check([&] { expect_same_screen(screen_cells(), list_screen(names(23, 24), false, 2)); });
    // Its only name is the last selectable row.
    input().key(key::down).key(key::up).check([&] {
        expect_same_screen(screen_cells(), list_screen(names(23, 24), false, 2));
    });
    input().key(key::enter).key('2');
    finish();
    EXPECT_FALSE(fs::exists(files.lpt1));
    EXPECT_EQ(file_contents(files.dir.path() / "lpt2.out"), sent(sequence_of(23), "Hello"));
    const std::string kept = file_contents(program_dir / "DEFAULT.GPD");
    // Stops the test before kept[0] is read from a file that might be empty.
    ASSERT_EQ(kept.size(), 16u);
    // The port is kept as the character '2', byte 32 hex, not as the number 2.
    EXPECT_EQ(kept[0], '\x32');
    EXPECT_EQ(kept, choice('2', definition_of(23)));
}

// On a screen of 24 rows a page holds a name fewer: 22 names, the more line on
// row 24, and the 23rd name on the second page.
TEST_F(PrinterSetupScreens, OnAScreenOf24RowsAPageHoldsTwentyTwo) {
    boot(",rows=24");
    numbered_printers(23);
    // The memory's 25th row, never shown, holds what the screen before left there.
    Screen first;
    input().key('p').key('p').check([&] {
        // The 25th row starts at byte 24 * 160 = 3840. Its content is not known beforehand, so it
        // is taken from the screen itself and cannot fail in this first comparison; only the
        // second page gives it a meaning.
        first = list_screen(names(0, 22), true, 2, 24);
        std::copy_n(screen_cells().begin() + 24 * 160, 160, first.begin() + 24 * 160);
        expect_same_screen(screen_cells(), first);
    });
    // 22 steps from row 2 reach row 24, where the more line stands on this screen.
    for (int i = 0; i < 22; ++i) input().key(key::down);
    input().key(key::enter).check([&] {
        Screen second = list_screen(names(22, 23), false, 2, 24);
        // The expected 25th row is the one recorded on the first page, so turning the page must
        // leave that hidden row alone. This relies on the first check having run before this one.
        std::copy_n(first.begin() + 24 * 160, 160, second.begin() + 24 * 160);
        expect_same_screen(screen_cells(), second);
    });
    input().key(key::enter).key('1');
    finish();
    EXPECT_EQ(printed(), sent(sequence_of(22), "Hello"));
}

TEST_F(PrinterSetupScreens, ThePortQuestionAsDrawnTakesOnlyAPortOrEsc) {
    boot();
    numbered_printers(3);
    input().key('p').key('p').key(key::down).key(key::enter).check([&] {
        const std::string question = "Which Parallel port is your printer on?";
        Screen list = list_screen(names(0, 3), false, 3);
        // The expected picture is drawn with the same box and text routines that are available to
        // the shell, over the list with its bar still on row 3. drawn_over() puts the visible
        // screen back afterwards, so the run goes on undisturbed.
        expect_same_screen(screen_cells(), drawn_over(list, [&] {
                               draw_box(18, 10, 60, 12, color::raised, color::light_gray, 2);
                               put_text_at(-1, 11, question, color::black, color::light_gray);
                           }));
        // The comparison above would hold even if the drawing routine itself changed, so two
        // corner characters and the text's place and colour are also checked against fixed values.
        EXPECT_EQ(char_at(18, 10), 0xDA);
        EXPECT_EQ(char_at(60, 12), 0xD9);
        expect_text(centred(question), 11, question, popup(color::black));
    });
    // '0' and '4' lie just outside the valid ports 1 to 3. Enter and Down have a meaning in the
    // list underneath and must have none here.
    for (int key : {static_cast<int>('0'), static_cast<int>('4'), static_cast<int>('x'), key::enter, key::down})
        input().key(key).check([] { EXPECT_TRUE(screen_shows("Which Parallel port is your printer on?")); });
    input().key(key::f1).check([] { EXPECT_TRUE(screen_shows("The printer port")); });
    input().key(' ').check([] { EXPECT_TRUE(screen_shows("Which Parallel port is your printer on?")); });
    // Esc is a way out: nothing is chosen and nothing printed.
    input().key(key::escape);
    finish();
    EXPECT_FALSE(fs::exists(program_dir / "DEFAULT.GPD"));
    EXPECT_FALSE(fs::exists(files.lpt1));
}

TEST_F(PrinterSetupScreens, EscAndF1InTheList) {
    boot();
    numbered_printers(3);
    Screen before{};
    // The first check runs before the two p keys, so it records the screen that Esc has to bring
    // back at the end.
    input().check([&] { before = screen_cells(); }).key('p').key('p').key(key::f1).check([] {
        EXPECT_TRUE(screen_shows("Choosing your printer"));
    });
    input().key(' ').check([&] { expect_same_screen(screen_cells(), list_screen(names(0, 3), false, 2)); });
    input().key('x').key(key::escape).check([&] { expect_same_screen(screen_cells(), before); });
    finish();
    EXPECT_FALSE(fs::exists(program_dir / "DEFAULT.GPD"));
    EXPECT_FALSE(fs::exists(files.lpt1));
}

TEST_F(PrinterSetupScreens, AClickOnANameChoosesItElsewhereNothing) {
    boot();
    numbered_printers(24);
    input().key('p').key('p');
    // The title row, and rows without a name on a full page there are none of.
    input().click(10, 0).check([&] { expect_same_screen(screen_cells(), list_screen(names(0, 23), true, 2)); });
    // Row 25 leads to the next page, whose empty rows take no click.
    input().click(40, 24).check([&] { expect_same_screen(screen_cells(), list_screen(names(23, 24), false, 2)); });
    // Mouse rows count from 0, so these are screen rows 3, 11, 25 and 1. The page's one name is on
    // screen row 2; row 25 held the more line a page earlier and now takes no click.
    for (int row : {2, 10, 24, 0})
        input().click(5, row).check([&] { expect_same_screen(screen_cells(), list_screen(names(23, 24), false, 2)); });
    // Nothing was chosen, so no DEFAULT.GPD exists and the next print opens the list again at its
    // first page.
    input().key(key::escape);
    // A click on a name (0-based row 3: screen row 4, the third name) is Enter on it.
    input().key('p').key('p').click(70, 3).check([] { EXPECT_TRUE(screen_shows("Which Parallel port")); });
    input().key('1');
    finish();
    EXPECT_EQ(printed(), sent(sequence_of(2), "Hello"));
}

TEST_F(PrinterSetupScreens, TheChosenNameTakesTheFirstRecordItStartsWith) {
    struct Case {
        const char* name;
        std::string list;
        std::string chosen;  // the definition the choice must name
    };
    const Case cases[] = {
        {"Laser first in the file", list_record("LASER.GPD", "Laser") + list_record("LASER2.GPD", "Laser 2"),
         "LASER.GPD"},
        {"Laser 2 first in the file", list_record("LASER2.GPD", "Laser 2") + list_record("LASER.GPD", "Laser"),
         "LASER2.GPD"},
    };
    // Both cases pick the same row on the screen, since the list is sorted; only the order of the
    // records in the file differs. With Laser first, picking "Laser 2" ends in LASER.GPD and the
    // output starts with L1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Output left by the previous case would otherwise be taken for this one's.
        fs::remove(files.lpt1);
        boot();
        program_file("PICTRA.GPD", c.list);
        program_file("LASER.GPD", definition({"L1", "", "", ""}, {{"F", ""}}));
        program_file("LASER2.GPD", definition({"L2", "", "", ""}, {{"F", ""}}));
        // "Laser 2" is the second name on the screen.
        input().key('p').key('p').key(key::down).check([] { EXPECT_EQ(row_text(3).substr(0, 8), "Laser 2 "); });
        input().key(key::enter).key('1');
        finish();
        EXPECT_EQ(file_contents(program_dir / "DEFAULT.GPD"), choice('1', c.chosen));
        EXPECT_EQ(printed(), sent(c.chosen == "LASER.GPD" ? "L1" : "L2", "Hello"));
        // boot() builds the new machine before it lets go of the one it replaces, so without this
        // two of them would exist at once.
        machine.reset();
    }
}

TEST_F(PrinterSetupScreens, TheChoiceKeepsTheRecordsFieldByteForByte) {
    boot();
    // Eleven characters, a NUL and three more bytes fill the 15. The bytes behind the NUL must
    // reach DEFAULT.GPD, yet the definition is still found under the plain name EXAMPLE.GPD.
    const std::string field_as_stored = std::string("EXAMPLE.GPD\0ab\x7f", 15);
    program_file("PICTRA.GPD", field_as_stored + field("Example printer", 80));
    program_file("EXAMPLE.GPD", definition(example_controls, {{"Draft", "\x1b\x4d"}}));
    input().key('p').key('p').key(key::enter).key('1');
    finish();
    EXPECT_EQ(file_contents(program_dir / "DEFAULT.GPD"), "1" + field_as_stored);
    EXPECT_EQ(printed(), sent("\x1b\x40\x1b\x4d", "Hello"));
}

// ---- the font list ----

// The font list as it must look: a light green solid frame on blue, the title,
// entries 0-20 at column 20 and 21-41 at column 60 in light grey, and the bar;
// the rows the bar left are light grey on blue across its width.
Screen font_screen(const std::vector<std::string>& sorted_names, int bar_row, int first_left = 0, int last_left = -1) {
    Screen screen{};
    const uint8_t frame = on_blue(color::light_green);
    for (size_t i = 0; i < screen.size(); i += 2) {
        screen[i] = ' ';
        screen[i + 1] = frame;
    }
    for (int x = 2; x <= 79; ++x) {
        put(screen, x, 1, "\xDF", frame);
        put(screen, x, 25, "\xDC", frame);
    }
    // The side columns run over all 25 rows and so supply the corners, which the top and bottom
    // rows leave out by covering only columns 2 to 79.
    for (int y = 1; y <= 25; ++y) {
        put(screen, 1, y, "\xDB", frame);
        put(screen, 80, y, "\xDB", frame);
    }
    put(screen, centred("Select a font"), 1, "Select a font", on_blue(color::white));
    // Entry 20 lands on row 22 of the first column and entry 21 on row 2 of the second. Entries
    // from 42 on are not drawn.
    for (size_t k = 0; k < sorted_names.size() && k < 42; ++k)
        put(screen, k < 21 ? 20 : 60, 2 + static_cast<int>(k % 21), sorted_names[k], on_blue(color::light_gray));
    // The defaults, 0 and -1, make this loop empty. On a row the bar has left, the blanks behind a
    // short name turn from the frame's light green to light grey: for "Font 100" these are columns
    // 28 to 35.
    for (int y = first_left; y <= last_left; ++y) paint(screen, 20, 35, y, on_blue(color::light_gray));
    paint(screen, 20, 35, bar_row, selected);
    return screen;
}

TEST_F(PrinterSetupScreens, TheFontListHasTwoColumnsAndOnlyTheFirstIsSelectable) {
    boot();
    std::vector<Font> fonts;
    std::vector<std::string> sorted;
    // 45 fonts are within the limit of 50 but three more than the 42 places on the screen. They
    // are written in descending order, so the expected screen also shows that the shell sorts
    // them.
    for (int i = 44; i >= 0; --i) fonts.push_back({"Font " + std::to_string(100 + i), "<" + std::to_string(i) + ">"});
    for (int i = 0; i <= 44; ++i) sorted.push_back("Font " + std::to_string(100 + i));
    one_printer(fonts);
    // With a choice already kept, the print skips the printer list and the port question and goes
    // straight to the fonts.
    program_file("DEFAULT.GPD", choice('1', "EXAMPLE.GPD"));
    Screen before{};
    input().check([&] { before = screen_cells(); }).key('p').key('p').check([&] {
        expect_same_screen(screen_cells(), font_screen(sorted, 2));
    });
    input().key(key::up).check([&] { expect_same_screen(screen_cells(), font_screen(sorted, 2)); });
    input().key(key::down).key(key::down).check([&] {
        expect_same_screen(screen_cells(), font_screen(sorted, 4, 2, 3));
    });
    // From row 4 the bar needs only 18 steps to row 22, the end of the first column; the rest must
    // neither move it on nor carry it into the second column.
    for (int i = 0; i < 30; ++i) input().key(key::down);
    input().check([&] { expect_same_screen(screen_cells(), font_screen(sorted, 22, 2, 21)); });
    // Enter takes the bar's font; the screen comes back.
    input().key(key::enter).check([&] { expect_same_screen(screen_cells(), before); });
    finish();
    // Row 22 is entry 20, so its string "<20>" follows the printer's own 1B 40.
    EXPECT_EQ(printed(), sent("\x1b\x40<20>", "Hello"));
}

TEST_F(PrinterSetupScreens, FontsOfAPrint) {
    struct Case {
        const char* name;
        std::vector<Font> fonts;
        std::vector<int> keys;
        std::optional<std::string> font_sent;  // nothing: nothing printed
        bool list_shown;
    };
    // In the second case Down moves to Elite 12, but Elite is a prefix of that text and sorts
    // first, so its string is sent. In the last case Draft sorts before Pica and is under the bar
    // at once; its empty string ends the print. That holds only after the list was shown, as the
    // numbered printers print with a single font whose string is empty.
    const std::vector<Case> cases = {
        {"one font is used without the list", {{"Draft", "\x1b\x4d"}}, {}, "\x1b\x4d", false},
        {"Elite 12 on the screen takes Elite's string, which sorts first",
         {{"Elite 12", "\x1b\x4d"}, {"Elite", "\x1b\x50"}}, {key::down, key::enter}, "\x1b\x50", true},
        {"Esc in the font list prints nothing", {{"Elite 12", "\x1b\x4d"}, {"Elite", "\x1b\x50"}},
         {key::escape}, std::nullopt, true},
        {"no fonts: the list is empty and the print ends", {}, {key::enter}, std::nullopt, true},
        {"a font without a string ends the print", {{"Pica", "\x1b\x50"}, {"Draft", ""}}, {key::enter},
         std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(files.lpt1);
        boot();
        one_printer(c.fonts);
        program_file("DEFAULT.GPD", choice('1', "EXAMPLE.GPD"));
        input().key('p').key('p');
        if (c.list_shown) {
            input().check([] { EXPECT_EQ(text_at(centred("Select a font"), 1, 13), "Select a font"); });
        }
        for (int key : c.keys) input().key(key);
        // Whichever way the case ends, the list must be gone from the screen once its keys are
        // used up.
        input().check([] { EXPECT_FALSE(screen_shows("Select a font")); });
        finish();
        if (c.font_sent) {
            EXPECT_EQ(printed(), sent("\x1b\x40" + *c.font_sent, "Hello"));
        } else {
            EXPECT_FALSE(fs::exists(files.lpt1));
        }
        machine.reset();
    }
}

// ---- missing and damaged printer files ----

TEST_F(PrinterSetupScreens, MissingOrDamagedFilesShowTheirBoxAndPrintNothing) {
    struct Case {
        const char* name;
        // "-" is needed as a mark of its own because an empty string is a case too: a file that
        // exists and has no bytes.
        std::string list;        // PICTRA.GPD; "-": none
        std::string definition;  // EXAMPLE.GPD; "-": none
        // First and last column of the notice box and the column of its text; -1 has the text
        // centred.
        int x1, x2, text_x;
        std::string text;
    };
    const std::string good_list = list_record("EXAMPLE.GPD", "Example printer");
    const std::string good_definition = definition(example_controls, {{"Draft", "\x1b\x4d"}});
    const std::string magic("Pictra Printer Driver\x1a", 22);
    std::vector<Font> many;
    for (int i = 0; i < 51; ++i) many.push_back({"F" + std::to_string(i), "x"});
    // The bad files differ from good ones in one respect each: the wrong magic keeps its 22 bytes
    // and changes one letter, the cut list ends 50 bytes into a second record, and the long
    // sequence is 79 + 1 = 80 bytes.
    const std::vector<Case> cases = {
        {"no printer list", "-", good_definition, 23, 55, 25, "Cannot open PICTRA.GPD"},
        {"a printer list cut inside a record", good_list + good_list.substr(0, 50), good_definition, 27, 53, -1,
         "Error in PICTRA.GPD"},
        {"an empty printer list", "", good_definition, 27, 53, -1, "Error in PICTRA.GPD"},
        {"no definition", good_list, "-", 25, 53, -1, "Error opening EXAMPLE.GPD"},
        {"a wrong magic", good_list, "Pictra Printer Driven\x1a" + good_definition.substr(22), 27, 53, -1,
         "Error in EXAMPLE.GPD"},
        {"a definition cut in its strings", good_list, magic + "\x1b\x40", 27, 53, -1, "Error in EXAMPLE.GPD"},
        {"more fonts than the count's data", good_list, magic + std::string("\0\0\0\0\x03", 5) + field("A", 15) +
         std::string("x\0", 2), 27, 53, -1, "Error in EXAMPLE.GPD"},
        {"51 fonts", good_list, definition({"", "", "", ""}, many), 27, 53, -1, "Error in EXAMPLE.GPD"},
        {"a sequence of 80 bytes", good_list, definition({std::string(79, 'a'), "", "", ""}, {{"F", "f"}}), 27, 53,
         -1, "Error in EXAMPLE.GPD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(files.lpt1);
        boot();
        if (c.list != "-") program_file("PICTRA.GPD", c.list);
        if (c.definition != "-") program_file("EXAMPLE.GPD", c.definition);
        Screen before{};
        // A fault in the list shows its box right after the two p keys. One in the definition
        // shows only after a printer and a port were chosen, so those cases queue Enter and 1 as
        // well.
        input().check([&] { before = screen_cells(); }).key('p').key('p');
        // The list, when it is read, is chosen from first.
        if (c.text.find("EXAMPLE") != std::string::npos) input().key(key::enter).key('1');
        input().check([&] { expect_yellow_notice(c.x1, c.x2, c.text_x, c.text); });
        // F1 closes the notice like another key and opens no help, and the screen from before the
        // print returns.
        input().key(key::f1).check([&] { expect_same_screen(screen_cells(), before); });
        finish();
        EXPECT_FALSE(fs::exists(files.lpt1));
        machine.reset();
    }
}

TEST_F(PrinterSetupScreens, AChoiceFileThatCannotBeMadeIsAskedForAgain) {
    boot();
    one_printer({{"Draft", "\x1b\x4d"}});
    input().key('p').key('p').key(key::enter).check([] {
        // The fault is set from within the run, with the list already on the screen, so that it
        // meets the writing of DEFAULT.GPD which the port key sets off and not an earlier step.
        pc::dos::inject_file_fault(pc::dos::FileFault::open_for_writing, 1, EACCES);
    });
    input().key('1').check([] {
        EXPECT_EQ(char_at(22, 11), 0xDB);
        EXPECT_EQ(char_at(56, 11), 0xDB);
        expect_text(24, 11, "Error creating DEFAULT.GPD file", yellow_on_black);
        expect_text(27, 12, "Press any key to continue", yellow_on_black);
    });
    input().key(' ');
    // The failed file leaves no choice behind, so the next print asks again. This time the file is
    // made, although nothing here has cleared the fault.
    input().key('p').key('p').check([this] { EXPECT_TRUE(list_shown()); }).key(key::enter).key('1');
    finish();
    // One copy of the text only: the first attempt, stopped at the choice file, sent nothing to
    // the printer.
    EXPECT_EQ(printed(), sent("\x1b\x40\x1b\x4d", "Hello"));
    EXPECT_EQ(file_contents(program_dir / "DEFAULT.GPD"), choice('1', "EXAMPLE.GPD"));
}

TEST_F(PrinterSetupScreens, AChoiceFileCutShortOrDamagedIsNoChoice) {
    // The kept files name port 3 where they can, and the test answers 1, so the record found
    // afterwards must come from the new choice.
    const std::string whole = choice('3', "EXAMPLE.GPD");
    const std::string cases[] = {
        "",
        whole.substr(0, 1),
        whole.substr(0, 15),
        whole + "x",
        choice('4', "EXAMPLE.GPD"),
        choice('0', "EXAMPLE.GPD"),
        choice('1', "..\\EXAMPLE.GPD"),
        "1" + std::string(15, 'E'),
    };
    for (const auto& kept : cases) {
        // Printed in escaped form, since the records contain NULs.
        SCOPED_TRACE(testing::PrintToString(kept));
        fs::remove(files.lpt1);
        boot();
        one_printer({{"Draft", "\x1b\x4d"}});
        program_file("DEFAULT.GPD", kept);
        input().key('p').key('p').check([this] { EXPECT_TRUE(list_shown()); }).key(key::enter).key('1');
        finish();
        // The comparison covers the whole file, so the case with a 17th byte also shows that the
        // old file is replaced and not just overwritten at its start.
        EXPECT_EQ(file_contents(program_dir / "DEFAULT.GPD"), choice('1', "EXAMPLE.GPD"));
        EXPECT_EQ(printed(), sent("\x1b\x40\x1b\x4d", "Hello"));
        machine.reset();
    }
}

}  // namespace
