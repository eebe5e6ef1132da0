// Alt+I in the comment editor: a text file picked in the file picker gives the
// editor its first lines; what cannot be opened gets the notice. Every test with
// expanded memory and with the swap files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_drives.h"
#include "platform/hardware/text_screen.h"
#include "shell/comments/comment_editor.h"
#include "shell/comments/comment_store.h"
#include "shell/shell.h"
#include "tests/shell/deep_directory.h"
#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "tests/support/box_room.h"
#include "tests/support/fifo.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

std::string area_row(int line) { return text_at(2, 2 + line, 78); }
std::string padded(const std::string& s) { return s + std::string(78 - s.size(), ' '); }
bool cursor_at(int x, int y) { return pc::bios().cursor_col == x - 1 && pc::bios().cursor_row == y - 1; }

std::string kept_line(int n) { return "keep" + std::to_string(100 + n).substr(1); }

// 23 lines in the editor before the import, so that what it leaves shows.
std::string full_text() {
    std::string text;
    for (int n = 0; n < 23; ++n) text += kept_line(n) + (n < 22 ? "\r\n" : "");
    return text;
}

// The editor on "D:PIC.GIF", D: being the test's directory (its root current),
// started from a comment store that holds full_text().
struct EditorRig {
    TempDir d;
    std::unique_ptr<HeadlessPc> machine;
    Shell shell;

    void boot(const std::string& text = full_text()) {
        machine = std::make_unique<HeadlessPc>("drives=C:/;D:" + d.path().string(), d.path());
        prepare_shell(shell);
        ASSERT_EQ(mouse_reset(), 1);
        ASSERT_TRUE(fill_comment_store(shell, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    }
    pc::ScriptedInput& input() { return machine->input(); }
    // Leaves the editor without saving; the text was changed, so it asks.
    void leave() {
        input().key(key::escape).key('n');
        EXPECT_FALSE(comment_editor(shell, "D:PIC.GIF", EditorTarget::store, true));
        EXPECT_TRUE(input().done());
    }
    void expect_kept_from(int first) {
        for (int n = first; n < 23; ++n) EXPECT_EQ(area_row(n), padded(kept_line(n))) << "line " << n;
    }
};

struct ImportCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;  // the editor's first lines afterwards
};

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "L" + std::to_string(100 + i).substr(1) + "\r\n";
    return text;
}

std::string times(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

std::vector<std::string> numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("L" + std::to_string(100 + i).substr(1));
    return lines;
}

class TextImport : public StoreFormsOf<ImportCase> {};

TEST_P(TextImport, TheFileGivesTheFirstLinesAndTheRestStay) {
    const auto& c = test_case();
    EditorRig rig;
    rig.d.file("T.TXT", c.bytes);
    rig.boot();
    // The cursor stands elsewhere; the import does not move it.
    rig.input().key(key::down).key(key::right).key(key::right);
    rig.input().key(key::alt_i).check([] { EXPECT_EQ(name_at(3, 3), "T.TXT"); }).key(key::enter).check([&] {
        for (size_t n = 0; n < c.lines.size(); ++n)
            EXPECT_EQ(area_row(static_cast<int>(n)), padded(c.lines[n])) << c.what << ", line " << n;
        rig.expect_kept_from(static_cast<int>(c.lines.size()));
        EXPECT_TRUE(cursor_at(4, 3));
        // The editor's own screen is back around the text.
        EXPECT_EQ(text_at(36, 1, 7), "PIC.GIF");
        EXPECT_EQ(char_at(1, 13), 0xDB);
        EXPECT_EQ(attr_at(1, 13), color::attribute(color::yellow, rig.shell.config.panel_background));
        EXPECT_EQ(attr_at(2, 2), color::attribute(color::light_gray, rig.shell.config.panel_background));
        EXPECT_EQ(pc::text_info().attribute, color::attribute(color::light_gray, rig.shell.config.panel_background));
    });
    rig.leave();
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextImport,
    ::testing::Combine(
        ::testing::Values(
            ImportCase{"CR LF line ends", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
            // A line ends at CR LF, at a bare LF and at a bare CR alike.
            ImportCase{"bare line feeds", "one\ntwo\n", {"one", "two"}},
            ImportCase{"bare carriage returns", "ONE\rTWO\r", {"ONE", "TWO"}},
            ImportCase{"all three mixed, empty lines between", "A\r\n\nB\r\rC\n\r\nD", {"A", "", "B", "", "C", "", "D"}},
            ImportCase{"a last line without its end", "ONE\r\nLAST", {"ONE", "LAST"}},
            ImportCase{"a line of 200 characters", std::string(200, 'A') + "\r\nNEXT\r\n",
                       {std::string(77, 'A'), "NEXT"}},
            ImportCase{"76 characters: the CR is the 77th", std::string(76, 'B') + "\r\nC\r\n",
                       {std::string(76, 'B'), "C"}},
            ImportCase{"77 characters and a line feed", std::string(77, 'D') + "\nE\n", {std::string(77, 'D'), "E"}},
            ImportCase{"77 characters and a carriage return", std::string(77, 'D') + "\rE\r", {std::string(77, 'D'), "E"}},
            ImportCase{"a long line's rest is dropped through a bare CR", std::string(90, 'F') + "\rG\nH",
                       {std::string(77, 'F'), "G", "H"}},
            // 77 bytes end inside the 26th character: the 25 before it stay UTF-8.
            ImportCase{"a long UTF-8 line keeps whole characters", times("\xE2\x94\x80", 30) + "\nI",
                       {std::string(25, '\xC4'), "I"}},
            ImportCase{"a long code page 437 line keeps its 77 bytes", times("\xC4\xE2", 45) + "\nJ",
                       {times("\xC4\xE2", 38) + "\xC4", "J"}},
            ImportCase{"30 lines", numbered_lines(30), numbered(23)},
            ImportCase{"an empty file", "", {}},
            ImportCase{"a binary file", std::string("\x01\x1b\x07\x7f\xc4\xff\x00HIDDEN\n\x02\x03\r\x04\n", 19),
                       {"\x01\x1b\x07\x7f\xc4\xff", "\x02\x03", "\x04"}},
            ImportCase{"a carriage return inside a line", "AB\rCD\r\nEF", {"AB", "CD", "EF"}}),
        store_forms()),
    [](const ::testing::TestParamInfo<std::tuple<ImportCase, const char*>>& p) {
        return "case" + std::to_string(p.index / 2) + "_" + form_name(std::get<1>(p.param));
    });

class TextImportOnly : public StoreForms {
protected:
    EditorRig rig;
};
INSTANTIATE_TEST_SUITE_P(Stores, TextImportOnly, store_forms(), store_form_name);

// The lines a save makes of an imported file: each line of it once, ended by
// CR LF whatever ended it in the file, a UTF-8 line's characters that the
// screen shows by a stand-in saved as themselves.
struct SavedImportCase {
    const char* what;
    std::string bytes;
    std::string saved_start;  // the comment saved, up to the kept lines below
};

class SavedImport : public StoreFormsOf<SavedImportCase> {};

TEST_P(SavedImport, SavesEachLineOnceEndedByCrLf) {
    const auto& c = test_case();
    EditorRig rig;
    rig.d.file("T.TXT", c.bytes);
    rig.boot();
    rig.input().key(key::alt_i).key(key::enter).key(key::alt_q);
    EXPECT_TRUE(comment_editor(rig.shell, "D:PIC.GIF", EditorTarget::store, true));
    EXPECT_TRUE(rig.input().done());
    const std::string saved = comment_store_text(rig.shell);
    EXPECT_EQ(saved.substr(0, c.saved_start.size()), c.saved_start) << c.what;
    EXPECT_EQ(saved.substr(c.saved_start.size(), 6), "keep02") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SavedImport,
    ::testing::Combine(
        ::testing::Values(
            SavedImportCase{"a Linux text file", "one\ntwo\n", "one\r\ntwo\r\n"},
            SavedImportCase{"a DOS text file", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
            SavedImportCase{"an old Mac text file", "one\rtwo\r", "one\r\ntwo\r\n"},
            SavedImportCase{"UTF-8 lines", "\xE6\x97\xA5\xE6\x9C\xAC ok\rZ\xC3\xBCrich\n",
                            "\xE6\x97\xA5\xE6\x9C\xAC ok\r\nZ\xC3\xBCrich\r\n"}),
        store_forms()),
    [](const ::testing::TestParamInfo<std::tuple<SavedImportCase, const char*>>& p) {
        return "case" + std::to_string(p.index / 2) + "_" + form_name(std::get<1>(p.param));
    });

// Imported into a code page 437 comment, a character the code page has is
// written as its byte; one it lacks can only become the square it shows, and
// the user is told how many did, before anything is saved.
TEST(TextImportIntoCodePage437, TellsOfTheCharactersTheCodePageLacks) {
    EditorRig rig;
    rig.d.file("T.TXT", "\xE2\x82\xAC 5 caf\xC3\xA9 \xC3\xB8\n");  // "€ 5 café ø"
    rig.boot("Z\x81rich");
    rig.input().key(key::alt_i).key(key::enter).check([] {
        EXPECT_NE(row_text(11).find("2 characters of the imported file became \xFE,"), std::string::npos)
            << row_text(11);
        EXPECT_NE(row_text(12).find(get_message(msg::import_code_page_lacks)), std::string::npos) << row_text(12);
    });
    rig.input().key(' ').key(key::alt_q);
    EXPECT_TRUE(comment_editor(rig.shell, "D:PIC.GIF", EditorTarget::store, true));
    EXPECT_TRUE(rig.input().done());
    EXPECT_EQ(comment_store_text(rig.shell).substr(0, 10), "\xFE 5 caf\x82 \xFE");
}

TEST_P(TextImportOnly, ThePicturesDriveComesBackToItsDirectory) {
    rig.d.file("SUB/T.TXT", "FROM SUB\r\n");
    rig.boot();
    rig.input().key(key::alt_i).key(key::enter).check([] { EXPECT_EQ(name_at(3, 5), "T.TXT"); });
    rig.input().key(key::down).key(key::down).key(key::enter).check([&] {
        EXPECT_EQ(area_row(0), padded("FROM SUB"));
        rig.expect_kept_from(1);
        std::string directory = "?";
        EXPECT_TRUE(pc::dos::current_directory(4, directory));
        EXPECT_EQ(directory, "");
    });
    rig.leave();
}

TEST_P(TextImportOnly, EscInThePickerImportsNothing) {
    rig.d.file("T.TXT", "NEW\r\n");
    rig.boot();
    rig.input().key(key::alt_i).key(key::escape).check([&] { rig.expect_kept_from(0); });
    rig.leave();
}

// A huge file, or one whose first line never ends, costs what the editor shows
// and no more: 64 GiB of hole are never read.
TEST_P(TextImportOnly, AHugeFileIsReadOnlyAsFarAsItIsShown) {
    rig.d.file("LINES.TXT", numbered_lines(30));
    rig.d.file("ENDLESS.TXT", "FIRST\n");
    for (const char* name : {"LINES.TXT", "ENDLESS.TXT"}) fs::resize_file(rig.d.path() / name, uintmax_t{64} << 30);
    rig.boot();
    const auto start = std::chrono::steady_clock::now();
    rig.input().key(key::alt_i).key(key::down).key(key::enter).check([&] {
        const auto lines = numbered(23);
        for (int n = 0; n < 23; ++n) EXPECT_EQ(area_row(n), padded(lines[static_cast<size_t>(n)]));
    });
    rig.input().key(key::alt_d).key(key::alt_i).key(key::enter).check([&] {
        // The hole reads as NULs: an empty line, after which the rest is too long to look for its end.
        EXPECT_EQ(area_row(0), padded("FIRST"));
        EXPECT_EQ(area_row(1), padded(""));
        EXPECT_EQ(area_row(2), padded("L03"));
    });
    rig.leave();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The notice of a file that cannot be opened, as it stands over the editor.
struct NoticeCase {
    const char* what;
    std::string directory;  // of D:, without drive and leading backslash
    std::string name;
    std::string text;   // on row 11
    int left, right;    // the box's frame columns
};

std::string deep(size_t length) { return directory_of_length(length); }

class CannotOpen : public StoreFormsOf<NoticeCase> {};

TEST_P(CannotOpen, ShowsTheNoticeAndTheEditorGoesOn) {
    const auto& c = test_case();
    EditorRig rig;
    if (!c.directory.empty()) make_host_directory(rig.d.path(), c.directory);
    std::string host_directory = c.directory;
    std::replace(host_directory.begin(), host_directory.end(), '\\', '/');
    const fs::path file = rig.d.file((host_directory.empty() ? "" : host_directory + "/") + c.name, "never read\n");
    rig.boot();
    if (!c.directory.empty()) {
        ASSERT_EQ(pc::dos::change_directory("D:\\" + c.directory), 0);
    }
    const auto& cfg = rig.shell.config;
    std::array<uint8_t, 4000> editor_screen{};
    rig.input().check([&] { editor_screen = screen_cells(); });
    // The file goes between the listing and Enter.
    const int row = c.directory.empty() ? 3 : 5;
    rig.input().key(key::alt_i).check([&] {
        EXPECT_EQ(name_at(3, row), c.name);
        fs::remove(file);
    });
    for (int i = 3; i < row; ++i) rig.input().key(key::down);
    rig.input().key(key::enter).check([&] {
        const auto box = box_on_row(10);
        ASSERT_TRUE(box.has_value()) << c.what;
        EXPECT_EQ(box->left, c.left) << c.what;
        EXPECT_EQ(box->right, c.right) << c.what;
        EXPECT_EQ(char_at(box->left, 13), 0xC0);
        expect_held_with_blank(*box, 11, c.text);
        expect_held_with_blank(*box, 12, get_message(msg::press_any_key));
        EXPECT_EQ(attr_at(centred_column(c.text), 11), color::attribute(cfg.popup_color, cfg.popup_background));
        EXPECT_EQ(attr_at(centred_column(get_message(msg::press_any_key)), 12),
                  color::attribute(cfg.popup_color, cfg.popup_background));
    });
    // A key takes the notice away: the editor as it was (the blanks of the text
    // area, redrawn, may take the text colour).
    rig.input().key(' ').check([&] {
        const auto now = screen_cells();
        for (size_t i = 0; i < now.size(); i += 2) {
            EXPECT_EQ(now[i], editor_screen[i]) << c.what << ": cell " << i / 2 % 80 + 1 << "," << i / 160 + 1;
            if (now[i] != ' ') {
                EXPECT_EQ(now[i + 1], editor_screen[i + 1]) << c.what << ": cell " << i / 2 % 80 + 1;
            }
        }
    });
    rig.leave();
}

const std::string long_directory = deep(60);    // D:\ + 60 + \MISSING.TXT: 75 characters
const std::string longest_directory = deep(51);  // 66 characters: the message alone is too long for a box

INSTANTIATE_TEST_SUITE_P(
    Table, CannotOpen,
    ::testing::Combine(
        ::testing::Values(
            NoticeCase{"a short path", "", "MISSING1.TXT", "Cannot open D:\\MISSING1.TXT", 24, 54},
            NoticeCase{"a path shorter than the key prompt", "", "A.TXT", "Cannot open D:\\A.TXT", 25, 53},
            NoticeCase{"a path too long for the message", long_directory, "MISSING.TXT", "Error opening file", 25, 53},
            NoticeCase{"the longest path the message takes", longest_directory, "MISSING.TXT",
                       "Cannot open ..." + ("D:\\" + longest_directory + "\\MISSING.TXT").substr(7), 1, 78}),
        store_forms()),
    [](const ::testing::TestParamInfo<std::tuple<NoticeCase, const char*>>& p) {
        return "case" + std::to_string(p.index / 2) + "_" + form_name(std::get<1>(p.param));
    });

// A FIFO with no writer where the file was: the open does not wait for one.
TEST_P(TextImportOnly, AFifoInPlaceOfTheFileGivesTheNoticeAtOnce) {
    const fs::path file = rig.d.file("T.TXT", "x\n");
    rig.boot();
    std::unique_ptr<Fifo> fifo;
    rig.input().key(key::alt_i).check([&] {
        fs::remove(file);
        fifo = std::make_unique<Fifo>(file, false);
    });
    rig.input().key(key::enter).check([] { EXPECT_TRUE(screen_shows("Cannot open D:\\T.TXT")); }).key(' ').check([&] {
        rig.expect_kept_from(0);
    });
    rig.leave();
}

}  // namespace
