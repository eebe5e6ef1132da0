// The main screen's key table against what the running main loop does with each
// key: the key bar's labels, the keys that need a name under the bar.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/scripted_input.h"
#include "shell/main_keys.h"
#include "shell/shell.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/shell_harness.h"
#include "uilib/key_codes.h"

using namespace testing_support;
using namespace shell_test;

namespace {

// The key a label names, as a user reads it.
int key_named(const std::string& label) {
    if (label == "ENTER") return key::enter;
    if (label == "ESC") return key::escape;
    if (label == "F1") return key::f1;
    if (label == "ALT+C") return key::alt_c;
    return label.size() == 1 ? label[0] : 0;
}

std::string key_name(int code) {
    const std::vector<std::pair<int, std::string>> named{{key::enter, "enter"}, {key::escape, "escape"},
                                                         {key::space, "space"}, {key::f1, "f1"},
                                                         {key::alt_c, "alt_c"}, {key::alt_d, "alt_d"}};
    for (const auto& [named_code, name] : named)
        if (named_code == code) return name;
    if (code > ' ' && code < 127 && std::isalnum(code)) return std::string(1, static_cast<char>(code));
    return "key_" + std::to_string(code);
}

// A main loop over drive D:, whose root holds only what make puts there, so
// that the panel starts on the first name (no ".." above it) or on nothing.
class MainLoopOnDriveD {
public:
    explicit MainLoopOnDriveD(const std::string& profile = "")
        : machine_(profile + (profile.empty() ? "" : ",") + "drives=C:/;D:" + dir_.path().string(), dir_.path()) {}
    TempDir& dir() { return dir_; }
    pc::ScriptedInput& input() { return machine_.input(); }
    // Runs the loop on the script; true when the loop ended by itself, false when
    // the script ran out while a screen waited for a key.
    bool run() {
        Shell shell;
        prepare_shell(shell);
        try {
            run_main_loop(shell);
            return true;
        } catch (const pc::ScriptExhausted&) {
            return false;
        }
    }

private:
    TempDir dir_;
    HeadlessPc machine_;
};

using Screen = std::array<uint8_t, 4000>;

// A GIF89a of one pixel with a comment.
std::string gif_picture() {
    return gif_fixtures::header() + gif_fixtures::comment_extension("A comment") + gif_fixtures::image() +
           gif_fixtures::trailer;
}

}  // namespace

TEST(MainKeyTable, HoldsEachKeyOnceAndEachLabelInARegionOfItsOwnThatSaysItsKey) {
    std::set<int> keys;
    std::set<int> regions;
    std::set<std::pair<int, int>> cells;
    for (const MainKey& entry : main_keys()) {
        SCOPED_TRACE(key_name(entry.key));
        EXPECT_TRUE(keys.insert(entry.key).second) << "listed twice";
        EXPECT_NE(entry.handler, nullptr);
        EXPECT_EQ(find_main_key(entry.key), &entry);
        if (!entry.label) continue;
        const KeyBarLabel& label = *entry.label;
        EXPECT_EQ(key_named(std::string(label.text)), entry.key) << label.text;
        EXPECT_TRUE(regions.insert(label.region).second) << "region " << label.region << " twice";
        EXPECT_GE(label.region, 0);
        EXPECT_LT(label.region, main_region_count);
        // Region 10 is the panel's, 11 and 12 are the page arrows'.
        EXPECT_TRUE(label.region < 10 || label.region > 12) << label.region;
        // Labels stand on the key bar's rows, none over another.
        EXPECT_GE(label.y, 21);
        EXPECT_LE(label.y, 24);
        for (int x = label.x; x < label.x + static_cast<int>(label.text.size()); ++x)
            EXPECT_TRUE(cells.insert({x, label.y}).second) << x << "," << label.y;
    }
    EXPECT_EQ(find_main_key('X'), nullptr);
    EXPECT_EQ(find_main_key('c'), nullptr) << "letters are looked up in upper case";
}

// The key bar's labels, each with the first screen its key brings up over a
// picture under the bar.
class KeyBarLabelClick : public ::testing::TestWithParam<MainKey> {};

std::vector<MainKey> labelled_keys() {
    std::vector<MainKey> labelled;
    for (const MainKey& entry : main_keys())
        if (entry.label) labelled.push_back(entry);
    return labelled;
}

INSTANTIATE_TEST_SUITE_P(Labels, KeyBarLabelClick, ::testing::ValuesIn(labelled_keys()),
                         [](const auto& test) { return key_name(test.param.key); });

// What the screen shows once the key has done its work and waits; the mouse
// pointer stands on the label either way.
Screen first_screen_after(const MainKey& entry, bool click) {
    const KeyBarLabel& label = *entry.label;
    MainLoopOnDriveD loop("mouse=on");
    loop.dir().file("A.GIF", gif_picture());
    Screen main_screen{};
    Screen after{};
    loop.input().check([&] {
        main_screen = screen_cells();
        EXPECT_EQ(text_at(label.x, label.y, static_cast<int>(label.text.size())), label.text);
    });
    if (click)
        loop.input().click(label.x - 1, label.y - 1);
    else
        loop.input().mouse(label.x - 1, label.y - 1, false, false).key(entry.key);
    loop.input().check([&] {
        after = screen_cells();
        EXPECT_NE(after, main_screen) << "the key did nothing";
    });
    EXPECT_FALSE(loop.run());
    return after;
}

TEST_P(KeyBarLabelClick, DoesWhatItsKeyDoes) {
    const Screen clicked = first_screen_after(GetParam(), true);
    const Screen typed = first_screen_after(GetParam(), false);
    EXPECT_EQ(clicked, typed);
}

// The keys that act on the name under the bar, as the main screen has always
// had them (D, Alt+D, T and V act on the tags instead while there are tags).
constexpr std::array<int, 13> name_keys{key::enter, key::space, 'E',        'e', 'P', 'R', 'S',
                                        'W',        'D',        key::alt_d, 'T', 'V', 'v'};

class NameKey : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Keys, NameKey, ::testing::ValuesIn(name_keys),
                         [](const auto& test) { return key_name(test.param); });

TEST_P(NameKey, DoesNothingWithoutANameAndActsOnOne) {
    {
        MainLoopOnDriveD empty;
        Screen before{};
        empty.input().check([&] { before = screen_cells(); });
        empty.input().key(GetParam()).check([&] { EXPECT_EQ(screen_cells(), before); });
        empty.input().key(key::f3);
        EXPECT_TRUE(empty.run()) << "the loop read the next key";
        EXPECT_TRUE(empty.input().done());
    }
    MainLoopOnDriveD with_directory;
    with_directory.dir().dir("SUB");
    Screen before{};
    with_directory.input().check([&] { before = screen_cells(); });
    with_directory.input().key(GetParam()).check([&] { EXPECT_NE(screen_cells(), before); });
    EXPECT_FALSE(with_directory.run());
}

// The help pages the main screen's keys lead to, by the title each page bears.
struct HelpCase {
    const char* name;
    const char* file;  // under the bar, with gif_picture's bytes
    std::vector<int> keys;
    const char* title;
};

class HelpPageOfAKey : public ::testing::TestWithParam<HelpCase> {};

INSTANTIATE_TEST_SUITE_P(
    Keys, HelpPageOfAKey,
    ::testing::Values(HelpCase{"question_mark", "A.GIF", {'?'}, "Pictra - the main screen"},
                      HelpCase{"f1", "A.GIF", {key::f1}, "Pictra - the main screen"},
                      HelpCase{"f2", "A.GIF", {key::f2}, "More about Pictra"},
                      HelpCase{"e_on_a_jpeg", "A.JPG", {'E'}, "Comments of JPEG pictures"},
                      HelpCase{"f1_in_the_delete_question", "A.GIF", {'D', key::f1}, "Deleting a file"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_P(HelpPageOfAKey, ShowsItsPage) {
    const HelpCase& c = GetParam();
    MainLoopOnDriveD loop;
    loop.dir().file(c.file, gif_picture());
    for (int key : c.keys) loop.input().key(key);
    loop.input().check([&] { EXPECT_TRUE(screen_shows(c.title)) << c.title; });
    EXPECT_FALSE(loop.run());
}
