// R with long names: a new host name of up to 255 bytes in a field that
// scrolls, the case typed, the old extension kept, and the names that are
// refused, each with a notice and nothing renamed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"

using namespace testing_support;
using namespace shell_test;

namespace {

struct RenameCase {
    const char* name;
    std::vector<std::string> files;  // the bar is on the first in the panel's order
    std::function<void(pc::ScriptedInput&)> edit;  // in the field, before Enter
    std::vector<std::string> left;   // the host directory afterwards
    const char* refusal;             // the notice's reason, or nullptr for none
};

void erase(pc::ScriptedInput& in, int n) {
    for (int i = 0; i < n; ++i) in.key(key::backspace);
}

std::vector<RenameCase> rename_cases() {
    const std::string a251(251, 'a'), a252(252, 'a');
    return {
        {"extension_kept_as_it_was", {"af.gif"}, [](auto& in) { erase(in, 2); in.keys("zz"); }, {"zz.gif"}, nullptr},
        {"a_long_name_with_spaces",
         {"bluebells_darker.jpg"},
         [](auto& in) { erase(in, 16); in.keys("bluebells at dusk"); },
         {"bluebells at dusk.jpg"},
         nullptr},
        {"case_typed", {"photo.GIF"}, [](auto& in) { erase(in, 5); in.keys("PhoTo"); }, {"PhoTo.GIF"}, nullptr},
        {"accent_typed",
         {"cafe.gif"},
         [](auto& in) { erase(in, 1); in.typed("\xC3\xA9"); },
         {"caf\xC3\xA9.gif"},
         nullptr},
        // The field scrolls: 251 characters and the extension, the longest name.
        {"the_longest_name",
         {"x.gif"},
         [](auto& in) {
             erase(in, 1);
             for (int i = 0; i < 100; ++i) in.key('a');
             in.check([] { EXPECT_EQ(text_at(5, 12, 72), std::string(71, 'a') + "_") << "the field's end in view"; });
             for (int i = 100; i < 251; ++i) in.key('a');
         },
         {a251 + ".gif"},
         nullptr},
        {"one_byte_too_long",
         {"x.gif"},
         [](auto& in) { erase(in, 1); for (int i = 0; i < 252; ++i) in.key('a'); },
         {"x.gif"},
         "A name holds at most 255 bytes"},
        {"the_same_name", {"a.gif"}, [](auto&) {}, {"a.gif"}, nullptr},
        // Letters code page 437 has no glyph for show as the stand-in; an edit
        // elsewhere in the name keeps them.
        {"glyphs_lacking_kept_by_an_edit_after_them",
         {"\xE6\x97\xA5\xE6\x9C\xAC photo.gif"},
         [](auto& in) { in.keys(" 2"); },
         {"\xE6\x97\xA5\xE6\x9C\xAC photo 2.gif"},
         nullptr},
        {"glyphs_lacking_kept_by_an_edit_before_them",
         {"x \xE6\x97\xA5\xE6\x9C\xAC.gif"},
         [](auto& in) { in.key(key::home); in.key(key::del); in.keys("y"); },
         {"y \xE6\x97\xA5\xE6\x9C\xAC.gif"},
         nullptr},
        {"an_existing_name",
         {"a.gif", "b.gif"},
         [](auto& in) { erase(in, 1); in.keys("b"); },
         {"a.gif", "b.gif"},
         "There is a file of that name already"},
        // Another entry's name but for case: never a replace either.
        {"an_existing_name_in_other_case",
         {"a.gif", "B.gif"},
         [](auto& in) { erase(in, 1); in.keys("b"); },
         {"B.gif", "a.gif"},
         "There is a file of that name already"},
        {"a_slash", {"a.gif"}, [](auto& in) { in.keys("/b"); }, {"a.gif"}, "A name cannot hold / or \\"},
        {"empty", {"a.gif"}, [](auto& in) { erase(in, 1); }, {"a.gif"}, "A name cannot be empty"},
    };
}

class RenameLong : public StoreFormsOf<size_t> {};

TEST_P(RenameLong, RenamesOrRefuses) {
    const RenameCase c = rename_cases().at(test_case());
    TempDir dir;
    for (const auto& f : c.files) dir.file(f, "x");
    HeadlessPc machine("names=long,drives=C:/;D:" + dir.path().string(), dir.path());
    auto& in = machine.input();
    in.key('r');
    c.edit(in);
    in.key(key::enter).check([&] {
        if (c.refusal) {
            EXPECT_TRUE(screen_shows(c.refusal)) << "the refusal is told";
        } else {
            EXPECT_FALSE(screen_shows("Cannot rename")) << "no notice";
        }
    });
    if (c.refusal) in.key('x');
    in.key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(in.done());
    EXPECT_EQ(file_names_in(dir.path()), c.left);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenameLong, testing::Combine(testing::Range(size_t{0}, rename_cases().size()), store_forms()),
                         [](const testing::TestParamInfo<std::tuple<size_t, const char*>>& p) {
                             return std::string(rename_cases().at(std::get<0>(p.param)).name) + "_" +
                                    form_name(std::get<1>(p.param));
                         });

}  // namespace
