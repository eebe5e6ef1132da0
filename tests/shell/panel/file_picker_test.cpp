// The file picker on its own: its screen, its listing of every file, paging, the
// drive change, Enter and Esc, and what it leaves behind. Each test with
// expanded memory and with the swap files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/hardware/text_screen.h"
#include "shell/panel/file_panel.h"
#include "shell/panel/file_picker.h"
#include "shell/shell.h"
#include "tests/shell/deep_directory.h"
#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

bool picker_cursor_hidden() { return (pc::bios().cursor_start & 0x20) != 0; }

std::vector<std::string> column_of(std::initializer_list<std::string> names) {
    std::vector<std::string> column(names);
    column.resize(16);
    return column;
}

std::string picker_numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.TXT", i);
    return name;
}

// What the status row shows of a text, found anywhere on it.
bool status_row_has(const std::string& text) { return row_text(20).find(text) != std::string::npos; }

// A machine whose drive D: is a directory of the test's own; the picker runs on
// a shell readied as start-up readies it.
struct Rig {
    TempDir d;
    TempDir e;
    std::unique_ptr<HeadlessPc> machine;
    Shell shell;

    void boot(const std::string& extra = "") {
        machine = std::make_unique<HeadlessPc>(
            "diskettes=1,drives=C:/;D:" + d.path().string() + ";E:" + e.path().string() + extra, d.path());
        prepare_shell(shell);
        ASSERT_EQ(mouse_reset(), 1);
    }
    pc::ScriptedInput& input() { return machine->input(); }
    std::string pick(char drive = 'D') { return pick_file(shell, drive); }
    std::string current(char drive = 'D') {
        std::string directory;
        EXPECT_TRUE(pc::dos::current_directory(drive - 'A' + 1, directory));
        return directory;
    }
};

// A subdirectory DIR of D: with files of every kind, a subdirectory and a
// hidden file.
void fill_dir(Rig& rig) {
    for (const char* name : {"DIR/FILE.TXT", "DIR/A.GIF", "DIR/B.JPG", "DIR/README", "DIR/.hidden", "DIR/SUB/IN.TXT"})
        rig.d.file(name, "x\n");
}

}  // namespace

class FilePicker : public StoreForms {
protected:
    Rig rig;
};
INSTANTIATE_TEST_SUITE_P(Stores, FilePicker, store_forms(), store_form_name);

TEST_P(FilePicker, ScreenOfASubdirectoryListsEveryFileWithDotAndDotDot) {
    fill_dir(rig);
    rig.boot();
    ASSERT_EQ(pc::dos::change_directory("D:\\DIR"), 0);
    const auto& c = rig.shell.config;
    rig.input().check([&] {
        // Frame in light green, title and help lines.
        EXPECT_EQ(char_at(1, 1), 0xDB);
        EXPECT_EQ(attr_at(1, 1), color::attribute(color::light_green, c.panel_background));
        EXPECT_EQ(char_at(80, 25), 0xDB);
        EXPECT_EQ(char_at(1, 13), 0xDB);
        const std::string title = get_message(msg::picker_title);
        EXPECT_EQ(centred_text(1, title), title);
        EXPECT_EQ(attr_at(centred_column(title), 1), color::attribute(color::white, c.panel_background));
        const std::string keys = get_message(msg::picker_help_keys);
        EXPECT_EQ(text_at(3, 22, static_cast<int>(keys.size())), keys);
        EXPECT_EQ(attr_at(3, 22), color::attribute(c.command_color, c.panel_background));
        const std::string enter = get_message(msg::picker_help_enter);
        EXPECT_EQ(text_at(3, 23, static_cast<int>(enter.size())), enter);
        EXPECT_EQ(attr_at(3, 23), color::attribute(c.command_color, c.panel_background));
        // The status row: half blocks, the counter, the drive and directory centred.
        EXPECT_EQ(char_at(2, 20), 0xDF);
        EXPECT_EQ(attr_at(2, 20), color::attribute(color::light_green, c.panel_background));
        EXPECT_EQ(char_at(79, 20), 0xDF);
        const std::string counter = format_message(msg::status_page, {1, 1});
        EXPECT_EQ(text_at(4, 20, static_cast<int>(counter.size())), counter);
        EXPECT_EQ(attr_at(4, 20), color::attribute(color::white, c.panel_background));
        EXPECT_EQ(centred_text(20, "Drive D:\\DIR"), "Drive D:\\DIR");
        EXPECT_EQ(attr_at(centred_column("Drive D:\\DIR"), 20), color::attribute(color::white, c.panel_background));
        EXPECT_EQ(text_at(63, 20, 5), std::string(5, '\xDF'));  // one page: no arrows
        // Every file, "." and ".." too, in one name order; no hidden file.
        EXPECT_EQ(panel_column(0), column_of({".", "..", "A.GIF", "B.JPG", "FILE.TXT", "README", "SUB"}));
        EXPECT_EQ(name_at(18, 3), "");
        EXPECT_EQ(attr_at(3, 3), color::attribute(c.directory_color, color::black));  // the bar on "."
        EXPECT_EQ(attr_at(3, 4), color::attribute(c.directory_color, c.panel_background));
        EXPECT_EQ(attr_at(3, 7), color::attribute(c.gif_color, c.panel_background));
        EXPECT_EQ(attr_at(3, 9), color::attribute(c.directory_color, c.panel_background));
        EXPECT_TRUE(picker_cursor_hidden());
    });
    rig.input().key(key::escape);
    EXPECT_EQ(rig.pick(), std::string(1, '\x1b'));
    EXPECT_FALSE(picker_cursor_hidden());
    EXPECT_TRUE(rig.input().done());
}

TEST_P(FilePicker, ARootListsNeitherDotNorDotDot) {
    fill_dir(rig);
    rig.d.file("TOP.TXT");
    rig.boot();
    rig.input().check([] {
        EXPECT_EQ(panel_column(0), column_of({"DIR", "TOP.TXT"}));
        EXPECT_EQ(centred_text(20, "Drive D:\\"), "Drive D:\\");
    });
    rig.input().key(key::escape);
    EXPECT_EQ(rig.pick(), picker_cancelled);
}

struct EnterCase {
    const char* what;
    const char* start;  // the DOS directory D: is in
    std::vector<int> keys;
    const char* result;
};

class PickerEnter : public StoreFormsOf<EnterCase> {};

TEST_P(PickerEnter, ReturnsTheFullPath) {
    const auto& c = test_case();
    Rig rig;
    fill_dir(rig);
    rig.d.file("FILE.TXT");
    rig.boot();
    ASSERT_EQ(pc::dos::change_directory(c.start), 0);
    for (int k : c.keys) rig.input().key(k);
    EXPECT_EQ(rig.pick(), c.result) << c.what;
    EXPECT_FALSE(picker_cursor_hidden());
    EXPECT_TRUE(rig.input().done());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PickerEnter,
    ::testing::Combine(
        ::testing::Values(
            EnterCase{"a file in a subdirectory", "D:\\DIR", {key::down, key::down, key::down, key::down, key::enter},
                      "D:\\DIR\\FILE.TXT"},
            EnterCase{"a file in the root", "D:\\", {key::down, key::enter}, "D:\\FILE.TXT"},
            EnterCase{"\".\" lists the same directory again", "D:\\DIR",
                      {key::enter, key::down, key::down, key::down, key::down, key::enter}, "D:\\DIR\\FILE.TXT"},
            EnterCase{"\"..\" goes to the parent", "D:\\DIR", {key::down, key::enter, key::down, key::enter},
                      "D:\\FILE.TXT"},
            EnterCase{"into a subdirectory", "D:\\", {key::enter, key::down, key::down, key::down, key::down, key::down,
                      key::down, key::enter, key::down, key::down, key::enter}, "D:\\DIR\\SUB\\IN.TXT"},
            EnterCase{"Esc", "D:\\DIR", {key::down, key::escape}, "\x1b"}),
        store_forms()),
    [](const ::testing::TestParamInfo<std::tuple<EnterCase, const char*>>& p) {
        return "case" + std::to_string(p.index / 2) + "_" + form_name(std::get<1>(p.param));
    });

TEST_P(FilePicker, DirectoriesEnteredStayCurrentAfterwards) {
    fill_dir(rig);
    rig.boot();
    // DIR, then SUB (the last name of DIR), then Esc.
    rig.input().key(key::enter).check([] { EXPECT_EQ(centred_text(20, "Drive D:\\DIR"), "Drive D:\\DIR"); });
    for (int i = 0; i < 6; ++i) rig.input().key(key::down);
    rig.input().key(key::enter).check([] {
        EXPECT_EQ(panel_column(0), column_of({".", "..", "IN.TXT"}));
        EXPECT_EQ(bar_position(), std::pair(3, 3));
    });
    rig.input().key(key::escape);
    EXPECT_EQ(rig.pick(), picker_cancelled);
    EXPECT_EQ(rig.current(), "DIR\\SUB");
}

TEST_P(FilePicker, CChangesTheDriveAndStartsOnItsFirstPage) {
    for (int i = 0; i < 100; ++i) rig.d.file(picker_numbered(i));
    rig.e.file("E1.TXT");
    rig.e.file("E2.TXT");
    rig.e.file("SUB/E3.TXT");
    rig.boot();
    ASSERT_EQ(pc::dos::change_directory("E:\\SUB"), 0);
    rig.input().key(key::pgdn).key(key::down).check([] { EXPECT_EQ(bar_position(), std::pair(3, 4)); });
    rig.input().key('c').check([&] {
        // The chooser over a cleared screen.
        EXPECT_EQ(char_at(3, 3), ' ');
        EXPECT_EQ(attr_at(3, 3), color::attribute(color::black, rig.shell.config.panel_background));
        EXPECT_EQ(text_at(32, 6, 16), "Available Drives");
        EXPECT_EQ(text_at(32, 11, 7), "A C D E");
    });
    rig.input().key('e').check([] {
        EXPECT_EQ(panel_column(0), column_of({".", "..", "E3.TXT"}));
        EXPECT_EQ(bar_position(), std::pair(3, 3));
        EXPECT_TRUE(status_row_has(format_message(msg::status_page, {1, 1})));
        EXPECT_EQ(centred_text(20, "Drive E:\\SUB"), "Drive E:\\SUB");
        EXPECT_TRUE(picker_cursor_hidden());
        // The picker's own screen is back around the list.
        EXPECT_EQ(centred_text(1, get_message(msg::picker_title)), get_message(msg::picker_title));
    });
    // Esc in the chooser keeps the drive and lists it again from its first name.
    rig.input().key(key::down).key('c').key(key::escape).check([] {
        EXPECT_EQ(bar_position(), std::pair(3, 3));
        EXPECT_EQ(centred_text(20, "Drive E:\\SUB"), "Drive E:\\SUB");
    });
    rig.input().key(key::down).key(key::down).key(key::enter);
    EXPECT_EQ(rig.pick(), "E:\\SUB\\E3.TXT");
    EXPECT_TRUE(rig.input().done());
}

TEST_P(FilePicker, PagesTurnAndAShortLastPageCanLeaveTheCursorOnNothing) {
    for (int i = 0; i < 100; ++i) rig.d.file(picker_numbered(i));
    rig.boot();
    const auto& c = rig.shell.config;
    rig.input().key(key::right).key(key::right).key(key::right).check([&] {
        EXPECT_EQ(bar_position(), std::pair(48, 3));
        EXPECT_TRUE(status_row_has(format_message(msg::status_page, {1, 2})));
        EXPECT_EQ(text_at(63, 20, 14), get_message(msg::page_arrows));
        EXPECT_EQ(attr_at(63, 20), color::attribute(color::white, c.panel_background));
    });
    // Page 2 holds 20 names: the cursor keeps its cell, which is empty there.
    rig.input().key(key::pgdn).check([] {
        EXPECT_TRUE(status_row_has(format_message(msg::status_page, {2, 2})));
        EXPECT_EQ(name_at(3, 3), "P0080.TXT");
        EXPECT_EQ(name_at(18, 6), "P0099.TXT");
        EXPECT_EQ(name_at(18, 7), "");
        EXPECT_EQ(name_at(48, 3), "");
        EXPECT_FALSE(bar_position().has_value());
    });
    // Enter on the empty cell does nothing.
    rig.input().key(key::enter).check([] {
        EXPECT_EQ(name_at(3, 3), "P0080.TXT");
        EXPECT_FALSE(bar_position().has_value());
    });
    // A click on <PgUp> turns back; the cursor is on its name again.
    rig.input().click(63, 19).check([] {
        EXPECT_EQ(name_at(3, 3), "P0000.TXT");
        EXPECT_EQ(bar_position(), std::pair(48, 3));
    });
    // Before the first page comes the last; Home goes to the first name of page 1.
    rig.input().key(key::pgup).check([] { EXPECT_EQ(name_at(3, 3), "P0080.TXT"); });
    rig.input().key(key::home).check([] {
        EXPECT_EQ(name_at(3, 3), "P0000.TXT");
        EXPECT_EQ(bar_position(), std::pair(3, 3));
    });
    // A click on <PgDn>, then past the last page the first.
    rig.input().click(71, 19).check([] { EXPECT_EQ(name_at(3, 3), "P0080.TXT"); });
    rig.input().key(key::pgdn).check([] { EXPECT_EQ(name_at(3, 3), "P0000.TXT"); });
    rig.input().key(key::escape);
    EXPECT_EQ(rig.pick(), picker_cancelled);
}

// The picker lists as many names as the panel (3855, with "." and ".." below
// the root) and tells how many it had no room for.
TEST_P(FilePicker, ListsThousandsAndTellsWhatItHasNoRoomFor) {
    for (int i = 0; i < 3860; ++i) rig.d.file("MANY/" + picker_numbered(i));
    rig.boot();
    ASSERT_EQ(pc::dos::change_directory("D:\\MANY"), 0);
    rig.input().check([] {
        EXPECT_TRUE(status_row_has(format_message(msg::status_page, {1, 49})));
        EXPECT_TRUE(status_row_has(" 7 names not listed "));
    });
    // Page 49 holds entries 3840-3854: ".", ".." and P0000-P3852 are listed.
    rig.input().key(key::pgup).check([] { EXPECT_EQ(name_at(3, 17), "P3852.TXT"); });
    rig.input().key(key::escape);
    EXPECT_EQ(rig.pick(), picker_cancelled);
}

TEST_P(FilePicker, AClickOnANameMovesTheBarAndOnTheFrameDoesNothing) {
    for (int i = 0; i < 20; ++i) rig.d.file(picker_numbered(i));
    rig.boot();
    // P0017.TXT stands in column 18, row 4: 0-based cell (20, 3) is within it.
    rig.input().click(20, 3).check([] { EXPECT_EQ(bar_position(), std::pair(18, 4)); });
    rig.input().click(0, 5).click(40, 12).check([] { EXPECT_EQ(bar_position(), std::pair(18, 4)); });
    rig.input().key(key::enter);
    EXPECT_EQ(rig.pick(), "D:\\P0017.TXT");
}

TEST_P(FilePicker, F1ShowsItsHelpPage) {
    rig.d.file("A.TXT");
    rig.boot();
    rig.input().key(key::f1).check([] { EXPECT_TRUE(screen_shows("Choosing a text file")); });
    rig.input().key(' ').check([] { EXPECT_EQ(name_at(3, 3), "A.TXT"); }).key(key::enter);
    EXPECT_EQ(rig.pick(), "D:\\A.TXT");
}

TEST_P(FilePicker, WhatVanishesBeforeEnterGivesTheDirectoryAgain) {
    fill_dir(rig);
    rig.boot();
    ASSERT_EQ(pc::dos::change_directory("D:\\DIR"), 0);
    // SUB goes away while it is listed: Enter on it lists DIR again, without it.
    for (int i = 0; i < 6; ++i) rig.input().key(key::down);
    rig.input().check([&] {
        EXPECT_EQ(bar_position(), std::pair(3, 9));
        fs::remove_all(rig.d.path() / "DIR" / "SUB");
    });
    rig.input().key(key::enter).check([] {
        EXPECT_EQ(panel_column(0), column_of({".", "..", "A.GIF", "B.JPG", "FILE.TXT", "README"}));
    });
    // DIR itself goes: "." leads to what is left, the drive's root.
    rig.input().check([&] { fs::remove_all(rig.d.path() / "DIR"); }).key(key::enter).check([] {
        EXPECT_EQ(panel_column(0), column_of({}));
        EXPECT_FALSE(bar_position().has_value());
        EXPECT_EQ(centred_text(20, "Drive D:\\"), "Drive D:\\");
    });
    rig.input().key(key::enter).key(key::escape);
    EXPECT_EQ(rig.pick(), picker_cancelled);
}

TEST_P(FilePicker, APathLongerThanDosBuffersIsReturnedWhole) {
    const std::string deep = directory_of_length(150);
    make_host_directory(rig.d.path(), deep);
    std::string host = deep;
    std::replace(host.begin(), host.end(), '\\', '/');
    rig.d.file(host + "/LAST.TXT");
    rig.boot();
    ASSERT_EQ(pc::dos::change_directory("D:\\" + deep), 0);
    rig.input().check([&] {
        // The status row keeps the end of the directory.
        EXPECT_TRUE(status_row_has(deep.substr(deep.size() - 20)));
        EXPECT_EQ(char_at(2, 21), ' ');
    });
    rig.input().key(key::down).key(key::down).key(key::enter);
    EXPECT_EQ(rig.pick(), "D:\\" + deep + "\\LAST.TXT");
}

TEST_P(FilePicker, LeavesNoFileBehind) {
    fill_dir(rig);
    rig.boot();
    const auto program_files = file_names_in(rig.machine->program_directory());
    const auto root_files = file_names_in(rig.d.path());
    rig.input().key(key::enter).key(key::escape);
    EXPECT_EQ(rig.pick(), picker_cancelled);
    EXPECT_EQ(file_names_in(rig.machine->program_directory()), program_files);
    EXPECT_EQ(file_names_in(rig.d.path()), root_files);
}

// With EMS: the picker's own handle, freed on leaving, and a listing of its own
// when the driver has no pages left for one.

class FilePickerEms : public ::testing::Test {
protected:
    Rig rig;
};

TEST_F(FilePickerEms, ItsHandleIsFreedOnLeaving) {
    rig.d.file("A.TXT");
    // The three areas of the shell and one more.
    rig.boot(",emspages=16");
    for (int run = 0; run < 3; ++run) {
        rig.input().check([] { EXPECT_EQ(name_at(3, 3), "A.TXT"); }).key(key::escape);
        EXPECT_EQ(rig.pick(), picker_cancelled);
        EXPECT_EQ(rig.shell.store.picker_handle, 0);
    }
    const uint8_t handle = ems_allocate(4);
    EXPECT_NE(handle, 0);
    ems_free(handle);
}

TEST_F(FilePickerEms, WithoutAHandleItListsWithoutTouchingTheMainListing) {
    fill_dir(rig);
    rig.d.file("MAIN.GIF");
    // Room for the shell's three areas only.
    rig.boot(",emspages=12");
    ASSERT_NE(rig.shell.store.ems_frame, 0);
    const int main_count = scan_directory(rig.shell, 'D');
    ASSERT_EQ(main_count, 2);
    rig.input().key(key::enter).check([] {
        EXPECT_EQ(panel_column(0), column_of({".", "..", "A.GIF", "B.JPG", "FILE.TXT", "README", "SUB"}));
    });
    rig.input().key(key::down).key(key::down).key(key::down).key(key::down).key(key::enter);
    EXPECT_EQ(rig.pick(), "D:\\DIR\\FILE.TXT");
    EXPECT_EQ(listing_entry(rig.shell.store, ListingId::main, 0).name, "DIR");
    EXPECT_EQ(listing_entry(rig.shell.store, ListingId::main, 1).name, "MAIN.GIF");
    EXPECT_EQ(listing_entry(rig.shell.store, ListingId::main, 2).name, "");
}

// With long names the picker lists the host names as the panel does, the
// whole one under the bar above the names, and hands back the DOS path of the
// file chosen.
TEST_P(FilePicker, ListsHostNamesAndGivesTheChosenFilesPath) {
    rig.d.file("bluebells_darker.jpg", "x\n");
    rig.d.file("My Notes.txt", "x\n");
    rig.boot(",names=long");
    rig.input().check([] {
        EXPECT_EQ(text_at(3, 3, 13), "bluebells_da\xAF");
        EXPECT_EQ(text_at(3, 4, 13), "My Notes.txt ");
        EXPECT_EQ(text_at(3, 2, 20), "bluebells_darker.jpg");
    });
    rig.input().key(key::down).key(key::enter);
    const std::string path = rig.pick();
    const auto host = pc::dos::host_path(path);
    ASSERT_TRUE(host.has_value()) << path;
    EXPECT_EQ(*host, (rig.d.path() / "My Notes.txt").string());
}
