// The boxes that name a file name it by its host name when the DOS has long
// names: each box once, on a picture whose DOS name is an alias.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/child_programs.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/file_contents.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

struct BoxCase {
    const char* name;
    std::vector<int> keys_to_it;  // from the main screen, the bar on the first picture
    int row;
    std::string shown;            // what the row holds
    std::vector<int> keys_from_it;
};

std::vector<BoxCase> box_cases() {
    return {
        {"delete_question", {'d'}, 12, "bluebells_darker.jpg", {'n'}},
        {"replace_question", {key::down, 't'}, 12, "C:My Holiday.jpg", {'n'}},
        // The converter waits until a key stops it; the notice names the picture.
        {"stopped_conversion", {key::down, key::down, key::down, 't', 'x'}, 11, "Stopped converting C:Été à Paris.gif", {'x'}},
        {"comment_editor_title", {key::down, 'e'}, 1, "My Holiday.gif", {key::escape, 'n'}},
    };
}

// Code page 437's cells of the UTF-8 text, as the screen holds them.
std::string cells(std::string text) {
    for (const auto& [utf8, cell] : std::vector<std::pair<std::string, char>>{{"\xC3\xA9", '\x82'}, {"\xC3\x89", '\x90'},
                                                                               {"\xC3\xA0", '\x85'}})
        for (size_t at; (at = text.find(utf8)) != std::string::npos;) text.replace(at, utf8.size(), 1, cell);
    return text;
}

class LongNameBoxes : public testing::TestWithParam<BoxCase> {};

TEST_P(LongNameBoxes, NameTheHostName) {
    const BoxCase& c = GetParam();
    TempDir dir;
    const fs::path pics = dir.dir("pics");
    dir.file("pics/bluebells_darker.jpg", "not a picture");
    dir.file("pics/My Holiday.gif", gif_with_comment("kept"));
    dir.file("pics/My Holiday.jpg", "y");
    dir.file("pics/\xC3\x89t\xC3\xA9 \xC3\xA0 Paris.gif", gif_with_comment("sun"));
    ProgramDir programs(dir, {}, false);
    chmod(dir.file("bin/packor", "#!/bin/sh\nexec sleep 60\n").c_str(), 0755);
    HeadlessPc machine("names=long", pics, programs.pictra());
    auto& in = machine.input();
    in.key(key::down);  // past ".."
    for (const int k : c.keys_to_it) in.key(k);
    in.check([&] { EXPECT_NE(row_text(c.row).find(cells(c.shown)), std::string::npos) << row_text(c.row); });
    for (const int k : c.keys_from_it) in.key(k);
    in.key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(in.done());
}

INSTANTIATE_TEST_SUITE_P(Boxes, LongNameBoxes, testing::ValuesIn(box_cases()),
                         [](const testing::TestParamInfo<BoxCase>& p) { return std::string(p.param.name); });

}  // namespace

namespace {

// T and V on a picture whose DOS name is an alias: the converter's output takes
// the source's host name with the new extension, and the viewer opens the picture.
TEST(LongNamePictures, TMakesTheDerivedHostNameAndVShowsThePicture) {
    TempDir dir;
    const fs::path pics = dir.dir("pics");
    const std::string name = "\xC3\x89t\xC3\xA9 \xC3\xA0 Paris";
    dir.file("pics/" + name + ".gif", gif_with_comment("sun"));
    ProgramDir programs(dir, {"packor"}, true);
    HeadlessPc machine("names=long", pics, programs.pictra());
    auto& in = machine.input();
    // The listing is built afresh with the bar on "..", the new JPEG under the GIF
    // (a key typed while the conversion runs would stop it).
    in.key(key::down).key('t').check([] { EXPECT_EQ(text_at(3, 5, 13), cells("Été à Paris.") + "\xAF"); });
    in.key(key::down).check([] { EXPECT_EQ(text_at(3, 2, 15), cells("Été à Paris.gif")); }).key('v');
    in.key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(in.done());
    EXPECT_EQ(file_names_in(pics), (std::vector<std::string>{name + ".gif", name + ".jpg"}));
    EXPECT_TRUE(fs::file_size(pics / (name + ".jpg")) > 0);
    EXPECT_NE(testing_support::file_contents(programs.log).find("TPARIS~1.GIF"), std::string::npos)
        << testing_support::file_contents(programs.log);
}

}  // namespace
