// C on the main panel: the drive chooser over a cleared screen, and what the
// choice does to the panel.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "pictra/message_ids.h"
#include "platform/dos/dos_drives.h"
#include "platform/hardware/text_screen.h"
#include "shell/shell.h"
#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;

namespace {

std::string numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.GIF", i);
    return name;
}

bool cursor_hidden() { return (pc::bios().cursor_start & 0x20) != 0; }

// A C: directory of 100 pictures (two pages) to start in, and a drive D: with
// a subdirectory as its current directory.
class DriveCommand : public StoreForms {
protected:
    TempDir c_dir, d_dir;
    std::unique_ptr<HeadlessPc> machine;
    Shell shell;

    void SetUp() override {
        for (int i = 0; i < 100; ++i) c_dir.file(numbered(i));
        d_dir.file("ROOT.GIF");
        d_dir.file("INNER/D1.GIF");
        machine = std::make_unique<HeadlessPc>("diskettes=1,drives=C:/;D:" + d_dir.path().string(), c_dir.path());
        ASSERT_EQ(pc::dos::change_directory("D:\\INNER"), 0);
        prepare_shell(shell);
        // Unlike the chooser's own blue, so that the cleared screen tells them apart.
        shell.config.panel_background = color::cyan;
    }

    pc::ScriptedInput& input() { return machine->input(); }
};

INSTANTIATE_TEST_SUITE_P(Stores, DriveCommand, store_forms(), store_form_name);

TEST_P(DriveCommand, EscKeepsTheDriveThePageAndTheScreen) {
    std::array<uint8_t, 4000> before{};
    input().key(key::pgdn).check([&] {
        EXPECT_EQ(name_at(3, 3), "P0079.GIF");
        before = screen_cells();
    });
    input().key('c').check([&] {
        // The chooser over a screen cleared in black on the panel's background.
        EXPECT_EQ(char_at(3, 3), ' ');
        EXPECT_EQ(attr_at(3, 3), color::attribute(color::black, color::cyan));
        EXPECT_EQ(char_at(1, 1), ' ');
        EXPECT_EQ(attr_at(80, 25), color::attribute(color::black, color::cyan));
        EXPECT_EQ(text_at(32, 6, 16), "Available Drives");
        EXPECT_EQ(attr_at(32, 6), color::attribute(color::light_green, color::blue));
        EXPECT_EQ(char_at(30, 5), 0xDB);
        EXPECT_EQ(attr_at(30, 5), color::attribute(color::white, color::blue));
        EXPECT_EQ(text_at(31, 11, 19), " A C D             ");
        // The prompt is message 13, centred as the chooser centres it.
        const std::string prompt = get_message(msg::drive_chooser_prompt);
        const int x = 40 - static_cast<int>(prompt.size()) / 2;
        EXPECT_EQ(text_at(x, 18, static_cast<int>(prompt.size())), prompt);
        EXPECT_EQ(attr_at(x, 18), color::attribute(color::light_green, color::blue));
        EXPECT_EQ(char_at(x - 2, 17), 0xDB);
        EXPECT_TRUE(cursor_hidden());
    });
    input().key(key::escape).check([&] {
        EXPECT_EQ(screen_cells(), before);
        EXPECT_TRUE(cursor_hidden());
    });
    input().key(key::f3);
    run_main_loop(shell);
    EXPECT_EQ(shell.current_drive, 'C');
    EXPECT_EQ(shell.page, 2);
    EXPECT_TRUE(input().done());
}

TEST_P(DriveCommand, ANewDriveIsListedFromItsCurrentDirectoryOnPageOne) {
    input().key(key::pgdn).key('c').key('d').check([] {
        EXPECT_EQ(name_at(3, 3), "..");
        EXPECT_EQ(name_at(3, 4), "D1.GIF");
        EXPECT_EQ(name_at(3, 5), "");
        EXPECT_EQ(bar_position(), std::pair(3, 3));
        const std::string counter = format_message(msg::status_page, {1, 1});
        EXPECT_EQ(text_at(4, 20, static_cast<int>(counter.size())), counter);
        EXPECT_NE(row_text(20).find(format_message(msg::status_drive_directory, {'D', "INNER"})), std::string::npos)
            << row_text(20);
        EXPECT_TRUE(cursor_hidden());
    });
    // Back to C: by a click on the key bar's C, the page from the start again.
    input().click(2, 21).key('c').check([] { EXPECT_EQ(name_at(3, 4), "P0000.GIF"); });
    input().key(key::f3);
    run_main_loop(shell);
    EXPECT_EQ(shell.current_drive, 'C');
    EXPECT_EQ(shell.page, 1);
    EXPECT_TRUE(input().done());
}

TEST_P(DriveCommand, ALetterNotOfferedChangesNothing) {
    input().key('c').key('b').key('e').key(key::escape).check([] { EXPECT_EQ(name_at(3, 4), "P0000.GIF"); });
    input().key(key::f3);
    run_main_loop(shell);
    EXPECT_EQ(shell.current_drive, 'C');
    EXPECT_TRUE(input().done());
}

}  // namespace
