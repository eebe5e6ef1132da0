#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/hardware/text_screen.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

using testing_support::attr_at;
using testing_support::char_at;
using testing_support::text_at;

namespace {

class DriveChooser : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::unique_ptr<testing_support::HeadlessPc> machine;

    void SetUp() override { mouse = MouseState{}; }
    void TearDown() override { mouse = MouseState{}; }

    // Boots with the given drive letters mapped to existing directories; C is
    // the host root, which also holds the program, so no other letter is needed
    // for it.
    void boot(const std::string& letters, const std::string& extra = "diskettes=1") {
        std::string drives;
        for (char letter : letters) {
            if (!drives.empty()) drives += ';';
            drives += std::string(1, letter) + ":" + (letter == 'C' ? "/" : dir.dir(std::string(1, letter)).string());
        }
        machine = std::make_unique<testing_support::HeadlessPc>("mouse=on," + extra + ",drives=" + drives);
        ASSERT_EQ(mouse_reset(), 1);
    }

    pc::ScriptedInput& input() { return machine->input(); }

    // The drive rows as they stand while the chooser waits.
    std::string listed_on_row(int row) {
        std::string rows;
        input().check([&rows, row] { rows = text_at(32, row, 17); });
        return rows;
    }

    int choose(std::string_view prompt = "Choose a drive") {
        return choose_drive(prompt, color::light_green, color::white, color::blue, 1);
    }
};

TEST_F(DriveChooser, ScreenLayout) {
    boot("CD");
    input().check([] {
        // Title box and text.
        EXPECT_EQ(char_at(30, 5), 0xDB);
        EXPECT_EQ(char_at(49, 7), 0xDB);
        EXPECT_EQ(attr_at(30, 5), color::attribute(color::white, color::blue));
        EXPECT_EQ(text_at(32, 6, 16), "Available Drives");
        EXPECT_EQ(attr_at(32, 6), color::attribute(color::light_green, color::blue));
        // The raised drive box, black on grey.
        EXPECT_EQ(char_at(30, 10), 0xDA);
        EXPECT_EQ(attr_at(30, 10), color::attribute(color::black, color::light_gray));
        EXPECT_EQ(char_at(50, 14), 0xD9);
        EXPECT_EQ(attr_at(50, 14), color::attribute(color::white, color::light_gray));
        EXPECT_EQ(text_at(31, 11, 19), " A C D             ");
        EXPECT_EQ(attr_at(32, 11), color::attribute(color::black, color::light_gray));
        // A prompt of 20 characters: box (28,17)-(50,19), text from column 30.
        EXPECT_EQ(char_at(27, 18), ' ');
        EXPECT_EQ(char_at(28, 17), 0xDB);
        EXPECT_EQ(char_at(50, 19), 0xDB);
        EXPECT_EQ(char_at(50, 18), 0xDB);
        EXPECT_EQ(char_at(51, 18), ' ');
        EXPECT_EQ(text_at(29, 18, 21), " Twenty characters!!!");
        EXPECT_EQ(attr_at(30, 18), color::attribute(color::light_green, color::blue));
        EXPECT_EQ(pc::bios().cursor_start & 0x20, 0x20);
    });
    input().key('c');
    EXPECT_EQ(choose("Twenty characters!!!"), 'C');
    EXPECT_EQ(pc::bios().cursor_start & 0x20, 0);
}

TEST_F(DriveChooser, TwoDiskettesListB) {
    boot("CD", "diskettes=2");
    std::string row = listed_on_row(11);
    input().key('b');
    EXPECT_EQ(choose(), 'B');
    EXPECT_EQ(row, "A B C D          ");
}

TEST_F(DriveChooser, TwentySixDrivesFillThreeRows) {
    boot("CDEFGHIJKLMNOPQRSTUVWXYZ", "diskettes=2");
    std::string rows[3];
    input().check([&] {
        for (int i = 0; i < 3; ++i) rows[i] = text_at(32, 11 + i, 17);
    });
    input().key('z');
    EXPECT_EQ(choose(), 'Z');
    EXPECT_EQ(rows[0], "A B C D E F G H I");
    EXPECT_EQ(rows[1], "J K L M N O P Q R");
    EXPECT_EQ(rows[2], "S T U V W X Y Z  ");
}

TEST_F(DriveChooser, KeysNotListedAreIgnored) {
    boot("CD");
    input().key('b').key(key::down).key('e').key('1').key('d');
    EXPECT_EQ(choose(), 'D');
    EXPECT_TRUE(input().done());
}

// Extended keys whose scan codes are the codes of listed letters (the arrows
// are H, K, M and P) are keys of their own, never those letters.
TEST_F(DriveChooser, ExtendedKeysAreIgnoredEvenWhenTheirScanCodeIsAListedLetter) {
    boot("CDEFGHIJKLMNOPQRSTUVWXYZ", "diskettes=2");
    for (int key : {key::up, key::down, key::left, key::right, key::home, key::end, key::pgup, key::f9})
        input().key(key);
    input().key('z');
    EXPECT_EQ(choose(), 'Z');
    EXPECT_TRUE(input().done());
}

TEST_F(DriveChooser, ClickOnALetterOfTheLastRowChoosesIt) {
    boot("CDEFGHIJKLMNOPQRSTUVWXYZ", "diskettes=2");
    // Z, the 26th letter, stands in column 46 of row 13: 0-based cell (45, 12).
    input()
        .click(49, 13)   // the bottom frame, inside the region
        .click(40, 5)    // the title box
        .click(47, 12)   // the blank after Z
        .click(45, 12);
    EXPECT_EQ(choose(), 'Z');
    EXPECT_TRUE(input().done());
}

TEST_F(DriveChooser, EscCancelsAndLeavesTheCursorHidden) {
    boot("CD");
    input().key(key::escape);
    EXPECT_EQ(choose(), key::escape);
    EXPECT_EQ(pc::bios().cursor_start & 0x20, 0x20);
}

TEST_F(DriveChooser, ClickOnALetterChoosesIt) {
    boot("CD");
    // D stands in column 36, row 11: 0-based cell (35, 10).
    input().click(35, 10);
    EXPECT_EQ(choose(), 'D');
    EXPECT_TRUE(input().done());
}

TEST_F(DriveChooser, ClicksOnBlanksFramesAndElsewhereAreIgnored) {
    boot("CD");
    input()
        .click(32, 10)   // the blank between A and C
        .click(29, 11)   // the left frame, outside the region
        .click(49, 11)   // the right frame, inside the region
        .click(31, 11)   // the blank in the second row
        .click(36, 17)   // a letter of the prompt
        .key(key::escape);
    EXPECT_EQ(choose("ABCDEFGH"), key::escape);
    EXPECT_TRUE(input().done());
}

TEST_F(DriveChooser, RightButtonCancels) {
    boot("CD");
    input().mouse(40, 12, false, true).mouse(40, 12, false, false);
    EXPECT_EQ(choose(), key::escape);
}

TEST_F(DriveChooser, DriveWithoutItsDirectoryIsLeftOut) {
    boot("CE");
    std::filesystem::remove_all(dir.path() / "E");
    std::string row = listed_on_row(11);
    input().key('e').key('c');
    EXPECT_EQ(choose(), 'C');
    EXPECT_EQ(row, "A C              ");
}

TEST_F(DriveChooser, CdromIsListedWithoutAskingDos) {
    boot("CD", "diskettes=1,cdrom=F");
    std::string row = listed_on_row(11);
    input().key('f');
    EXPECT_EQ(choose(), 'F');
    EXPECT_EQ(row, "A C D F          ");
}

TEST_F(DriveChooser, CdromIsLeftOutWhenNotWanted) {
    boot("CDF", "diskettes=1,cdrom=F");
    std::string row;
    input().check([&] { row = text_at(32, 11, 17); }).key('f').key(key::escape);
    EXPECT_EQ(choose_drive("Choose", color::light_green, color::white, color::blue, 0), key::escape);
    EXPECT_EQ(row, "A C D            ");
}

TEST_F(DriveChooser, OldDosHasNoCdromExtension) {
    boot("CD", "diskettes=1,cdrom=F,dos=3.30");
    std::string row = listed_on_row(11);
    input().key('c');
    EXPECT_EQ(choose(), 'C');
    EXPECT_EQ(row, "A C D            ");
}

TEST_F(DriveChooser, OverlongPromptKeepsItsBoxOnTheScreen) {
    boot("C");
    const std::string prompt(79, 'p');
    input().check([] {
        EXPECT_EQ(char_at(1, 17), 0xDB);
        EXPECT_EQ(text_at(3, 18, 75), std::string(75, 'p'));
        EXPECT_EQ(char_at(78, 18), 0xDB);
    });
    input().key('c');
    EXPECT_EQ(choose(prompt), 'C');
}

}  // namespace
