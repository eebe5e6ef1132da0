// Tagging with Space, the tag list in both forms of the listing store, the walk
// over it and the batch delete built on the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_paths.h"
#include "shell/commands/batch_delete.h"
#include "shell/comments/comment_store.h"
#include "shell/panel/file_panel.h"
#include "shell/panel/listing_store.h"
#include "shell/panel/main_screen.h"
#include "shell/panel/notices.h"
#include "shell/shell.h"
#include "shell/panel/tag_list.h"
#include "shell/panel/tagging.h"
#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "tests/support/file_error_notice_check.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

using Cell = std::pair<int, int>;  // column, row
using Script = std::function<void(pc::ScriptedInput&)>;

// The default colours: pictures on the panel, and the pop-up texts and marks.
const uint8_t panel_cell = color::attribute(color::light_gray, color::blue);
const uint8_t popup_text = color::attribute(color::black, color::light_gray);
const uint8_t popup_mark = color::attribute(color::white, color::light_gray);

std::string machine_profile(const TempDir& dir) { return "mouse=on,drives=C:/;D:" + dir.path().string(); }

// The tag list as the store holds it: the EMS area up to its terminator, or the
// whole swap file.
std::string stored_tag_list(Shell& shell) {
    ListingStore& store = shell.store;
    if (store.ems_frame != 0) {
        map_area(store.tag_handle);
        const auto frame = frame_bytes(store);
        const auto end = std::find(frame.begin(), frame.end(), uint8_t{0});
        EXPECT_NE(end, frame.end()) << "the area holds no terminator";
        return std::string(frame.begin(), end);
    }
    std::string bytes;
    EXPECT_TRUE(store.vm5.seek(0, SEEK_SET));
    uint8_t block[4096];
    for (size_t n; (n = store.vm5.read(block)) > 0;) bytes.append(reinterpret_cast<const char*>(block), n);
    return bytes;
}

// The cells left of the five name columns that bear the tag mark; every one of
// them, marked or not, in the panel's colours.
std::vector<Cell> marked_cells() {
    std::vector<Cell> marks;
    for (int k = 0; k < 5; ++k)
        for (int y = 3; y <= 18; ++y) {
            const int x = 2 + 15 * k;
            EXPECT_EQ(attr_at(x, y), panel_cell) << x << "," << y;
            if (char_at(x, y) == tag_mark) marks.emplace_back(x, y);
            else EXPECT_EQ(char_at(x, y), ' ') << x << "," << y;
        }
    return marks;
}

void rebuilt_panel(Shell& shell) {
    paint_main_screen(shell);
    rebuild_panel(shell);
}

// ---- Space, and what drops the tags ----

struct TagCase {
    const char* name;
    Script keys;
    std::string list;  // the stored list afterwards
    std::vector<Cell> marks;
    Cell bar;
};

// The drive's root holds A.GIF, B.GIF, C.JPG and SUB: rows 3 to 6 of column 3.
std::vector<TagCase> tag_cases() {
    return {
        {"tag_one", [](auto& in) { in.key(key::space); }, "A.GIF,", {{2, 3}}, {3, 4}},
        {"tag_twice", [](auto& in) { in.key(key::space).key(key::up).key(key::space); }, "A.GIF,", {{2, 3}}, {3, 4}},
        // Typed ahead, as a Space held down: each tags and moves the bar on.
        {"spaces_typed_ahead", [](auto& in) { in.key(key::space).key(key::space).key(key::space); }, "A.GIF,B.GIF,C.JPG,",
         {{2, 3}, {2, 4}, {2, 5}}, {3, 6}},
        {"tagging_order",
         [](auto& in) { in.key(key::down).key(key::down).key(key::space).key(key::up).key(key::up).key(key::up).key(key::space); },
         "C.JPG,A.GIF,", {{2, 3}, {2, 5}}, {3, 4}},
        {"on_a_directory",
         [](auto& in) {
             in.key(key::down).key(key::down).key(key::down).key(key::space).check([] {
                 EXPECT_EQ(centred_text(11, format_message(msg::not_a_picture, {"SUB"})), format_message(msg::not_a_picture, {"SUB"}));
             });
             in.key('x');
         },
         "", {}, {3, 6}},
        // The one page is shown again: D then asks about the name under the bar alone.
        {"page_down",
         [](auto& in) {
             in.key(key::space).key(key::space).key(key::pgdn).key('d').check([] {
                 EXPECT_NE(row_text(11).find(get_message(msg::delete_file_question).substr(0, 30)), std::string::npos);
             });
             in.key('n');
         },
         "", {}, {3, 3}},
        {"home", [](auto& in) { in.key(key::space).key(key::home); }, "", {}, {3, 3}},
        {"rename", [](auto& in) { in.key(key::space).key('r').keys("X").key(key::enter); }, "", {}, {3, 3}},
    };
}

class Tagging : public StoreFormsOf<TagCase> {};

TEST_P(Tagging, MarksListAndBarAfterTheKeys) {
    const TagCase& c = test_case();
    TempDir dir;
    for (const char* f : {"A.GIF", "B.GIF", "C.JPG"}) dir.file(f, "GIF89a");
    dir.dir("SUB");
    HeadlessPc machine(machine_profile(dir), dir.path());
    Shell shell;
    prepare_shell(shell);
    c.keys(machine.input());
    machine.input()
        .check([&] {
            EXPECT_EQ(marked_cells(), c.marks);
            EXPECT_EQ(bar_position(), std::optional<Cell>(c.bar));
            EXPECT_EQ(stored_tag_list(shell), c.list);
            EXPECT_EQ(shell.tag_mode, !c.list.empty());
        })
        .key(key::f3);
    run_main_loop(shell);
    EXPECT_TRUE(machine.input().done());
}

INSTANTIATE_TEST_SUITE_P(Cases, Tagging, testing::Combine(testing::ValuesIn(tag_cases()), store_forms()),
                         [](const testing::TestParamInfo<std::tuple<TagCase, const char*>>& p) {
                             return std::string(std::get<0>(p.param).name) + "_" + form_name(std::get<1>(p.param));
                         });

class TagScreen : public StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, TagScreen, store_forms(), store_form_name);

// Space leaves the screen as Down would, but for the one mark.
TEST_P(TagScreen, SpaceWritesTheMarkAndMovesTheBarDown) {
    TempDir dir;
    dir.file("A.GIF");
    dir.file("B.GIF");
    HeadlessPc machine(machine_profile(dir), dir.path());
    std::array<uint8_t, 4000> expected{};
    machine.input()
        .key(key::down)
        .check([&] {
            expected = screen_cells();
            const size_t at = (3 - 1) * 160 + (2 - 1) * 2;
            expected[at] = tag_mark;
            expected[at + 1] = panel_cell;
        })
        .key(key::up)
        .key(key::space)
        .check([&] { EXPECT_EQ(screen_cells(), expected); })
        .key(key::f3);
    EXPECT_EQ(run_shell(), 0);
}

// ---- the list in the store ----

class TagList : public StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, TagList, store_forms(), store_form_name);

// A list the panel could never fill (80 names of 13 bytes a page) is still bounded
// by the area: a name that would pass it is refused, and the list stays whole.
TEST_P(TagList, ANameBeyondTheAreaIsRefusedAndTheListStaysWhole) {
    TempDir dir;
    dir.file("A.GIF");
    HeadlessPc machine(machine_profile(dir), dir.path());
    Shell shell;
    prepare_shell(shell);
    rebuilt_panel(shell);
    const std::string name = "ABCDEFGH.GIF";  // 13 bytes with its comma
    const size_t names = tag_list_capacity / 13;
    for (size_t i = 0; i < names; ++i) ASSERT_EQ(append_tag(shell.store, name), TagAppend::appended) << i;
    const std::string full = stored_tag_list(shell);
    ASSERT_EQ(full.size(), names * 13);
    ASSERT_EQ(tag_list_capacity - full.size(), 2u);

    tag_file(shell, 3, 3);  // A.GIF and its comma: 6 bytes
    EXPECT_EQ(stored_tag_list(shell), full);
    EXPECT_FALSE(shell.tag_mode);
    EXPECT_NE(char_at(2, 3), tag_mark);
    // What fits exactly is taken, and then nothing more.
    EXPECT_EQ(append_tag(shell.store, "B"), TagAppend::appended);
    EXPECT_EQ(stored_tag_list(shell), full + "B,");
    EXPECT_EQ(append_tag(shell.store, "C"), TagAppend::refused);
    EXPECT_EQ(stored_tag_list(shell), full + "B,");
    EXPECT_EQ(tagged_names(shell.store).size(), names + 1);
}

TEST_P(TagList, OnlyListedNamesAreTaken) {
    TempDir dir;
    HeadlessPc machine(machine_profile(dir), dir.path());
    Shell shell;
    prepare_shell(shell);
    rebuilt_panel(shell);
    for (std::string_view bad : {std::string_view(""), std::string_view("A,B.GIF"), std::string_view("A B.GIF"),
                                 std::string_view("A\0B.GIF", 7), std::string_view("ABCDEFGHI.GIF")})
        EXPECT_EQ(append_tag(shell.store, bad), TagAppend::refused) << bad;
    EXPECT_EQ(append_tag(shell.store, "ABCDEFGH.JPG"), TagAppend::appended);
    EXPECT_EQ(stored_tag_list(shell), "ABCDEFGH.JPG,");
}

// A disk that fills up lets half of a write through: the half name is taken back
// and the failure told.
TEST(TagListSwapFile, AFailedWriteLeavesNoHalfNameAndIsTold) {
    TempDir dir;
    dir.file("A.GIF");
    HeadlessPc machine("ems=off,drives=C:/;D:" + dir.path().string(), dir.path());
    Shell shell;
    prepare_shell(shell);
    ASSERT_EQ(shell.store.ems_frame, 0);
    rebuilt_panel(shell);
    machine.input()
        .check([&] { expect_file_error_notice("Error writing " + swap_file_name(shell.store, 5), system_error_text(ENOSPC)); })
        .key('x');
    pc::dos::inject_file_fault(pc::dos::FileFault::write, 1, ENOSPC);
    tag_file(shell, 3, 3);
    pc::dos::clear_file_faults();
    EXPECT_TRUE(machine.input().done());
    EXPECT_EQ(stored_tag_list(shell), "");
    EXPECT_FALSE(shell.tag_mode);
    EXPECT_NE(char_at(2, 3), tag_mark);
    tag_file(shell, 3, 3);
    EXPECT_EQ(stored_tag_list(shell), "A.GIF,");
    EXPECT_EQ(char_at(2, 3), tag_mark);
}

// ---- the walk ----

class TaggedWalk : public StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, TaggedWalk, store_forms(), store_form_name);

// Tagging order, not the panel's; an operation that maps another area of the
// store (as a conversion carries a comment) does not change what is walked; a key
// ends the walk after the current name and is taken.
TEST_P(TaggedWalk, TaggingOrderAndAKeyStopsAfterTheCurrentName) {
    TempDir dir;
    for (const char* f : {"A.GIF", "B.GIF", "C.JPG"}) dir.file(f);
    HeadlessPc machine(machine_profile(dir), dir.path());
    Shell shell;
    prepare_shell(shell);
    rebuilt_panel(shell);
    for (int row : {5, 3, 4}) tag_file(shell, 3, row);
    ASSERT_EQ(stored_tag_list(shell), "C.JPG,A.GIF,B.GIF,");
    std::vector<std::string> walked;
    const auto record = [&](Shell& s, char drive, const std::string& name) {
        EXPECT_EQ(drive, 'D');
        walked.push_back(name);
        const std::string other = "X,Y,";
        fill_comment_store(s, std::span(reinterpret_cast<const uint8_t*>(other.data()), other.size()));
    };
    for_each_tagged(shell, 'D', record);
    EXPECT_EQ(walked, (std::vector<std::string>{"C.JPG", "A.GIF", "B.GIF"}));

    walked.clear();
    machine.input().key(key::f3);
    for_each_tagged(shell, 'D', record);
    EXPECT_EQ(walked, std::vector<std::string>{"C.JPG"});
    EXPECT_TRUE(machine.input().done());
    EXPECT_FALSE(pc::key_available()) << "both bytes of the extended key were taken";
    EXPECT_EQ(stored_tag_list(shell), "C.JPG,A.GIF,B.GIF,") << "the walk leaves the list";
}

// ---- the batch delete ----

std::string under_question() {
    // Row 12 inside the question box: message 67 centred, the marks in its padding.
    std::string row(80, ' ');
    const std::string question = get_message(msg::delete_tagged_question);
    row.replace(static_cast<size_t>(centred_column(question) - 1), question.size(), question);
    row.replace(60 - 1, 3, "<Y>");
    row.replace(66 - 1, 3, "<N>");
    return row;
}

// The question box, cell by cell: its frame on rows 11-13, 4 wider than message
// 67, and row 12 inside it.
void expect_batch_question() {
    const int width = message_length(msg::delete_tagged_question) + 4;
    const int x1 = (80 - width) / 2, x2 = x1 + width - 1;
    EXPECT_EQ(char_at(x1, 11), 0xDA);
    EXPECT_EQ(char_at(x2, 11), 0xBF);
    EXPECT_EQ(char_at(x1, 13), 0xC0);
    EXPECT_EQ(char_at(x2, 13), 0xD9);
    EXPECT_EQ(char_at(x1, 12), 0xB3);
    EXPECT_EQ(char_at(x2, 12), 0xB3);
    EXPECT_EQ(attr_at(x1, 11), popup_text);  // the shadowed edges: black
    EXPECT_EQ(attr_at(x2, 13), popup_mark);  // the lit ones: white
    const std::string row = under_question();
    for (int x = x1 + 1; x < x2; ++x) {
        EXPECT_EQ(char_at(x, 12), static_cast<uint8_t>(row[static_cast<size_t>(x - 1)])) << "column " << x;
        const bool mark = (x >= 60 && x <= 62) || (x >= 66 && x <= 68);
        EXPECT_EQ(attr_at(x, 12), mark ? popup_mark : popup_text) << "column " << x;
    }
}

struct AnswerCase {
    const char* name;
    Script answer;
    bool deletes;
};

// The marks stand at columns 60-62 and 66-68: 0-based 59-61 and 65-67.
std::vector<AnswerCase> answer_cases() {
    return {
        {"Y", [](auto& in) { in.key('Y'); }, true},
        {"y", [](auto& in) { in.key('y'); }, true},
        {"N", [](auto& in) { in.key('n'); }, false},
        {"Esc", [](auto& in) { in.key(key::escape); }, false},
        {"Enter", [](auto& in) { in.key(key::enter); }, false},
        {"Alt_Y", [](auto& in) { in.key(key::alt_y); }, false},
        {"click_first_cell_of_Y", [](auto& in) { in.click(59, 11); }, true},
        {"click_last_cell_of_Y", [](auto& in) { in.click(61, 11); }, true},
        {"click_left_of_Y", [](auto& in) { in.click(58, 11); }, false},
        {"click_right_of_Y", [](auto& in) { in.click(62, 11); }, false},
        {"click_N", [](auto& in) { in.click(66, 11); }, false},
        {"click_on_the_question", [](auto& in) { in.click(30, 11); }, false},
    };
}

class BatchDelete : public StoreFormsOf<AnswerCase> {};

TEST_P(BatchDelete, OneAnswerDecidesThenThePanelIsRebuiltWithoutTags) {
    const AnswerCase& c = test_case();
    TempDir dir;
    for (const char* f : {"A.GIF", "B.GIF", "C.JPG"}) dir.file(f);
    HeadlessPc machine(machine_profile(dir), dir.path());
    Shell shell;
    prepare_shell(shell);
    auto& in = machine.input();
    // A and C tagged; the bar stays on C, the last name.
    in.key(key::space).key(key::down).key(key::space).key('d').check(expect_batch_question);
    c.answer(in);
    in.check([&] {
          EXPECT_EQ(fs::exists(dir.path() / "A.GIF"), !c.deletes);
          EXPECT_EQ(fs::exists(dir.path() / "C.JPG"), !c.deletes);
          EXPECT_TRUE(fs::exists(dir.path() / "B.GIF"));
          EXPECT_EQ(marked_cells(), std::vector<Cell>{});
          EXPECT_EQ(bar_position(), std::optional<Cell>(Cell{3, 3}));
          EXPECT_EQ(name_at(3, 3), c.deletes ? "B.GIF" : "A.GIF");
          EXPECT_EQ(stored_tag_list(shell), "");
          EXPECT_FALSE(shell.tag_mode);
      }).key(key::f3);
    run_main_loop(shell);
    EXPECT_TRUE(in.done());
}

INSTANTIATE_TEST_SUITE_P(Answers, BatchDelete, testing::Combine(testing::ValuesIn(answer_cases()), store_forms()),
                         [](const testing::TestParamInfo<std::tuple<AnswerCase, const char*>>& p) {
                             return std::string(std::get<0>(p.param).name) + "_" + form_name(std::get<1>(p.param));
                         });

class BatchDeleteStop : public StoreFormsOf<int> {};

// A key pressed while the files are deleted: the file at hand is deleted, the
// rest are kept, and the key commands nothing (I would show the about box, F3
// would quit at once).
TEST_P(BatchDeleteStop, AKeyStopsAfterTheCurrentFileAndCommandsNothing) {
    TempDir dir;
    for (const char* f : {"A.GIF", "B.GIF", "C.JPG"}) dir.file(f);
    HeadlessPc machine(machine_profile(dir), dir.path());
    Shell shell;
    prepare_shell(shell);
    auto& in = machine.input();
    in.key(key::space).key(key::space).key(key::space).key('d').key('y').key(test_case());
    in.check([&] {
          EXPECT_FALSE(fs::exists(dir.path() / "A.GIF"));
          EXPECT_TRUE(fs::exists(dir.path() / "B.GIF"));
          EXPECT_TRUE(fs::exists(dir.path() / "C.JPG"));
          EXPECT_EQ(row_text(11).find(format_message(msg::about_version, {3.1, "May 10 1997"})), std::string::npos);
          EXPECT_EQ(name_at(3, 3), "B.GIF");
          EXPECT_EQ(marked_cells(), std::vector<Cell>{});
      }).key(key::f3);
    run_main_loop(shell);
    EXPECT_TRUE(in.done());
}

INSTANTIATE_TEST_SUITE_P(Keys, BatchDeleteStop, testing::Combine(testing::Values(int{'i'}, key::f3), store_forms()),
                         [](const testing::TestParamInfo<std::tuple<int, const char*>>& p) {
                             return std::string(std::get<0>(p.param) == key::f3 ? "F3" : "I") + "_" +
                                    form_name(std::get<1>(p.param));
                         });

class DeletingBox : public StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, DeletingBox, store_forms(), store_form_name);

// While the walk deletes: message 68 on row 11 and each name centred on row 12 in
// a field as long as the message, so a shorter name leaves nothing of a longer.
TEST_P(DeletingBox, EachNameReplacesTheOneBefore) {
    TempDir dir;
    for (const char* f : {"A.GIF", "LONGNAME.GIF"}) dir.file(f);
    HeadlessPc machine(machine_profile(dir), dir.path());
    Shell shell;
    prepare_shell(shell);
    rebuilt_panel(shell);
    tag_file(shell, 3, 4);
    tag_file(shell, 3, 3);
    draw_deleting_box(shell);
    const std::string message = get_message(msg::deleting_tagged);
    const int field = centred_column(message);
    const int length = static_cast<int>(message.size());
    std::vector<std::string> shown;
    for_each_tagged(shell, 'D', [&](Shell& s, char drive, const std::string& name) {
        delete_tagged_file(s, drive, name);
        EXPECT_FALSE(fs::exists(dir.path() / name));
        EXPECT_EQ(centred_text(11, message), message);
        std::string expected(static_cast<size_t>(length), ' ');
        expected.replace(static_cast<size_t>(centred_column(name) - field), name.size(), name);
        EXPECT_EQ(text_at(field, 12, length), expected) << name;
        for (int x = field; x < field + length; ++x) EXPECT_EQ(attr_at(x, 12), popup_text) << x;
        shown.push_back(name);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"LONGNAME.GIF", "A.GIF"}));
    const int width = length + 4, x1 = (80 - width) / 2;
    EXPECT_EQ(char_at(x1, 10), 0xDA);
    EXPECT_EQ(char_at(x1 + width - 1, 13), 0xD9);
}

// ---- a batch delete never deletes a file that was not tagged ----

struct UntaggedCase {
    const char* name;
    std::vector<std::string> files;  // host names
    Script tag;                      // the keys that tag, and what happens before D
    std::string list;                // the stored list then
    std::vector<std::string> left;   // the host names after D and Y
};

std::vector<UntaggedCase> untagged_cases(const fs::path& dir) {
    return {
        // The list is comma-separated; the DOS view names "a,b.gif" AB~1.GIF.
        {"comma_in_a_host_name", {"a,b.gif", "b.gif"},
         [](auto& in) {
             in.check([] { EXPECT_EQ(name_at(3, 3), "AB~1.GIF"); }).key(key::space);
         },
         "AB~1.GIF,", {"b.gif"}},
        // An emptied EMS list keeps the bytes of a longer one behind its terminator:
        // "LONGNAME.GIF," under "A.GIF," leaves "ME.GIF,".
        {"a_shorter_list_over_a_longer", {"A.GIF", "LONGNAME.GIF", "ME.GIF"},
         [](auto& in) { in.key(key::down).key(key::space).key(key::home).key(key::space); },
         "A.GIF,", {"LONGNAME.GIF", "ME.GIF"}},
        // The tagged "Holiday one.jpg" goes away and "Holiday new.jpg" takes its
        // alias: that one was never tagged, and B.GIF is still deleted.
        {"an_alias_handed_out_again", {"B.GIF", "Holiday one.jpg", "Holiday two.jpg"},
         [dir](auto& in) {
             in.key(key::space).check([] { EXPECT_EQ(name_at(3, 4), "HOLIDA~1.JPG"); }).key(key::space).check([dir] {
                 fs::remove(dir / "Holiday one.jpg");
                 std::ofstream(dir / "Holiday new.jpg") << "new";
                 EXPECT_EQ(pc::dos::host_path("D:HOLIDA~1.JPG"), (dir / "Holiday new.jpg").string());
             });
         },
         "B.GIF,HOLIDA~1.JPG,", {"Holiday new.jpg", "Holiday two.jpg"}},
        // A tagged file that went away is skipped, without a notice.
        {"a_tagged_file_gone", {"A.GIF", "B.GIF", "C.GIF"},
         [dir](auto& in) {
             in.key(key::space).key(key::space).check([dir] { fs::remove(dir / "A.GIF"); });
         },
         "A.GIF,B.GIF,", {"C.GIF"}},
    };
}

class UntaggedFiles : public StoreFormsOf<size_t> {};

TEST_P(UntaggedFiles, StayAfterTheBatchDelete) {
    TempDir dir;
    const UntaggedCase c = untagged_cases(dir.path()).at(test_case());
    SCOPED_TRACE(c.name);
    for (const auto& f : c.files) dir.file(f, "x");
    // The cases name the aliases the panel shows of plain DOS.
    HeadlessPc machine("names=dos," + machine_profile(dir), dir.path());
    Shell shell;
    prepare_shell(shell);
    auto& in = machine.input();
    c.tag(in);
    in.check([&] { EXPECT_EQ(stored_tag_list(shell), c.list); });
    in.key('d').check(expect_batch_question).key('y').check([] {
        EXPECT_EQ(row_text(11).find(get_message(msg::press_any_key)), std::string::npos) << "no notice";
    });
    in.key(key::f3);
    run_main_loop(shell);
    EXPECT_TRUE(in.done());
    EXPECT_EQ(file_names_in(dir.path()), c.left);
}

INSTANTIATE_TEST_SUITE_P(Cases, UntaggedFiles,
                         testing::Combine(testing::Range(size_t{0}, untagged_cases({}).size()), store_forms()),
                         [](const testing::TestParamInfo<std::tuple<size_t, const char*>>& p) {
                             return std::string(untagged_cases({}).at(std::get<0>(p.param)).name) + "_" +
                                    form_name(std::get<1>(p.param));
                         });

}  // namespace
