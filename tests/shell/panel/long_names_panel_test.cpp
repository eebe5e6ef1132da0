// The panel with the host names people gave their files (names=long, the
// default) and with the DOS names of plain DOS (names=dos): the cells, the cut,
// the order, and the whole name of the entry under the bar on the row above the
// names.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "uilib/colors.h"

using namespace testing_support;
using namespace shell_test;

namespace {

struct PanelCase {
    const char* name;
    std::vector<std::string> files;        // host names; a trailing '/' makes a directory
    std::vector<std::string> long_cells;   // column 0 with names=long, top down
    std::vector<std::string> whole_names;  // row 2 with the bar on each of them
    std::vector<std::string> dos_cells;    // column 0 with names=dos
};

const std::string a251(251, 'a');

std::vector<PanelCase> panel_cases() {
    return {
        {"names_that_fit",
         {"sunset.gif", "Beach.JPG", "ZEBRA.GIF", "My Pictures/"},
         {"Beach.JPG", "My Pictures", "sunset.gif", "ZEBRA.GIF"},
         {"Beach.JPG", "My Pictures", "sunset.gif", "ZEBRA.GIF"},
         {"BEACH.JPG", "MYPICT~1", "SUNSET.GIF", "ZEBRA.GIF"}},
        {"names_cut", {"bluebells_darker.jpg", "My Holiday.gif"},
         {"bluebells_da\xAF", "My Holiday.g\xAF"},
         {"bluebells_darker.jpg", "My Holiday.gif"},
         {"BLUEBE~1.JPG", "MYHOLI~1.GIF"}},
        // Alike in their first twelve characters: the cells cannot tell them
        // apart, the row of the whole name does.
        {"four_alike_to_the_twelfth",
         {"bluebells_daze.jpg", "bluebells_dawn.jpg", "bluebells_darker.jpg", "bluebells_day.jpg"},
         {"bluebells_da\xAF", "bluebells_da\xAF", "bluebells_da\xAF", "bluebells_da\xAF"},
         {"bluebells_darker.jpg", "bluebells_dawn.jpg", "bluebells_day.jpg", "bluebells_daze.jpg"},
         {"BLUEBE~1.JPG", "BLUEBE~2.JPG", "BLUEBE~3.JPG", "BLUEBE~4.JPG"}},
        // Code page 437 has É, é and à; not Ł nor ź, which show as the square.
        {"accents", {"\xC5\x81\xC3\xB3" "d\xC5\xBA.gif", "\xC3\x89t\xC3\xA9 \xC3\xA0 Paris.gif"},
         {"\x90t\x82 \x85 Paris.\xAF", "\xFE\xA2" "d\xFE.gif"},
         {"\x90t\x82 \x85 Paris.gif", "\xFE\xA2" "d\xFE.gif"},
         {"D~1.GIF", "TPARIS~1.GIF"}},
        // The longest name the host gives: the row shows its end, the part that
        // tells it from its neighbours.
        {"name_of_255_bytes", {a251 + ".gif", "b.gif"},
         {"aaaaaaaaaaaa\xAF", "b.gif"},
         {"..." + std::string(69, 'a') + ".gif", "b.gif"},
         {"AAAAAA~1.GIF", "B.GIF"}},
        // Case kept, and no part in the order.
        {"case", {"Photo2.gif", "PHOTO1.GIF", "photo.gif"},
         {"photo.gif", "PHOTO1.GIF", "Photo2.gif"},
         {"photo.gif", "PHOTO1.GIF", "Photo2.gif"},
         {"PHOTO.GIF", "PHOTO1.GIF", "PHOTO2.GIF"}},
    };
}

// A cell's 13 characters without the blanks after the name.
std::string cell_at(int x, int y) {
    std::string text = text_at(x, y, 13);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<std::string> first_column(size_t count) {
    std::vector<std::string> cells;
    for (int y = 3; y < 3 + static_cast<int>(count); ++y) cells.push_back(cell_at(3, y));
    return cells;
}

std::string whole_name_row() {
    const std::string row = text_at(2, 2, 78);
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

class PanelNames : public StoreFormsOf<std::tuple<size_t, bool>> {};

TEST_P(PanelNames, ShowHostNamesOrDosNames) {
    const size_t index = std::get<0>(test_case());
    const bool long_names = std::get<1>(test_case());
    const PanelCase c = panel_cases().at(index);
    TempDir dir;
    for (const auto& f : c.files) {
        if (f.back() == '/') dir.dir(f.substr(0, f.size() - 1));
        else dir.file(f, "x");
    }
    // The directory is a drive's root: no "..", the names from row 3.
    HeadlessPc machine(std::string(long_names ? "names=long" : "names=dos") + ",drives=C:/;D:" + dir.path().string(),
                       dir.path());
    auto& in = machine.input();
    in.check([&] {
        EXPECT_EQ(first_column(c.files.size() + 1),
                  [&] {
                      auto cells = long_names ? c.long_cells : c.dos_cells;
                      cells.push_back("");
                      return cells;
                  }());
    });
    for (size_t i = 0; i < c.files.size(); ++i) {
        in.check([&, i] {
            SCOPED_TRACE(i);
            EXPECT_EQ(whole_name_row(), long_names ? " " + c.whole_names[i] : std::string());
            // In the entry's colour: a directory's light green, a picture's grey, on blue.
            if (long_names) {
                EXPECT_EQ(attr_at(3, 2), c.whole_names[i] == "My Pictures" ? 0x1A : 0x17);
            }
        });
        in.key(key::down);
    }
    in.key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(in.done());
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelNames,
                         testing::Combine(testing::Combine(testing::Range(size_t{0}, panel_cases().size()),
                                                           testing::Bool()),
                                          store_forms()),
                         [](const testing::TestParamInfo<std::tuple<std::tuple<size_t, bool>, const char*>>& p) {
                             const auto which = std::get<0>(p.param);
                             return std::string(panel_cases().at(std::get<0>(which)).name) +
                                    (std::get<1>(which) ? "_long" : "_dos") + "_" + form_name(std::get<1>(p.param));
                         });

}  // namespace

namespace {

// On a screen of 24 rows the whole name keeps its row above the names, and the
// status row its place under them.
TEST(LongNamesOf24Rows, TheWholeNameKeepsItsRow) {
    TempDir dir;
    dir.file("bluebells_darker.jpg", "x");
    HeadlessPc machine("rows=24,drives=C:/;D:" + dir.path().string(), dir.path());
    machine.input().check([] {
        EXPECT_EQ(cell_at(3, 3), "bluebells_da\xAF");
        EXPECT_EQ(whole_name_row(), " bluebells_darker.jpg");
        EXPECT_NE(row_text(19).find("Page 1 of 1"), std::string::npos) << row_text(19);
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(machine.input().done());
}

// F2's page tells both forms of names and which one a run has unless told.
TEST(LongNamesHelp, MoreHelpTellsBothFormsAndTheDefault) {
    TempDir dir;
    HeadlessPc machine("", dir.path());
    machine.input().key(key::f2).check([] {
        EXPECT_TRUE(screen_shows("(names=long, the default)"));
        EXPECT_TRUE(screen_shows("(names=dos)"));
    });
    machine.input().key('x').key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(machine.input().done());
}

}  // namespace
