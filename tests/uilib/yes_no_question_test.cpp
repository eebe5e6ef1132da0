// The one Y/N question of every program and the wait for a key or a click under it.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_program_directory.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

// "<Y>" at columns 48-50 and "<N>" at 57-59 of row 10 (0-based), as the quit
// question has them.
constexpr std::array<ClickRegion, 2> answers{ClickRegion{48, 50, 10, 10, 'Y'}, ClickRegion{57, 59, 10, 10, 'N'}};

// Gives each test a machine with a mouse, and a help file pair in a directory of its own for the
// questions that offer F1.
class YesNo : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine{"mouse=on"};
    testing_support::TempDir dir;

    void SetUp() override {
        mouse = MouseState{};
        // Without this the scripted clicks would not be seen, since mouse_left_click asks the
        // driver only after a reset.
        ASSERT_EQ(mouse_reset(), 1);
        const std::optional<std::string> directory = pc::dos::dos_path(dir.path().string());
        ASSERT_TRUE(directory);
        set_message_program_path(*directory + "\\PICTRA");
        // Topic 0 is junk; topic 1 is the question's page.
        dir.file("PICTRA.HLI", std::string("\0\0\0\0\x05\0\0\0", 8));
        // The length is given because the text holds NULs, at which a plain C string would end.
        // "junk" and its NUL take 5 bytes, so the page starts at offset 5 of the 29.
        dir.file("PICTRA.HLP", std::string("junk\0Say Y or N\r\nor F1 again\0", 29));
    }
    // The message path and mouse are global, so a later test would otherwise still look for its
    // help in this test's directory.
    void TearDown() override {
        set_message_program_path(pc::dos::program_path());
        mouse = MouseState{};
    }

    pc::ScriptedInput& input() { return machine.input(); }
    // Looks for the page's first line on all 25 rows, counted from 1, so the tests don't depend on
    // where the page is drawn.
    static bool help_shown() {
        for (int y = 1; y <= 25; ++y)
            if (testing_support::row_text(y).find("Say Y or N") != std::string::npos) return true;
        return false;
    }
};

const HelpPage page{1, color::raised, color::blue, color::yellow};

TEST_F(YesNo, EitherCaseAnswersAndOtherKeysAreIgnored) {
    // With no help page given, F1 is ignored like the other keys. The script being done afterwards
    // shows that all of them were read before 'y' answered.
    input().key('x').key(key::f1).key(key::enter).key(key::escape).key('y');
    EXPECT_TRUE(ask_yes_no({answers}));
    EXPECT_TRUE(input().done());
    input().key(key::down).key('n').key('y');
    EXPECT_FALSE(ask_yes_no({answers}));
    EXPECT_EQ(wait_key(), 'y') << "the answer takes no key after it";
}

TEST_F(YesNo, EnterAnswersWhatTheQuestionSays) {
    input().key(key::enter);
    EXPECT_TRUE(ask_yes_no({.answers = answers, .enter = EnterAnswers::yes}));
    input().key(key::enter);
    EXPECT_FALSE(ask_yes_no({.answers = answers, .enter = EnterAnswers::no}));
    // Here Enter is passed over, and the question goes on waiting until Y.
    input().key(key::enter).key('Y');
    EXPECT_TRUE(ask_yes_no({.answers = answers, .enter = EnterAnswers::nothing}));
    EXPECT_TRUE(input().done());
}

TEST_F(YesNo, F1ShowsTheHelpPageAndAsksAgain) {
    bool shown = false;
    // The script is played in order: the first check runs while the page is up, space closes it,
    // and the second check runs once the question is waiting again.
    input().key(key::f1).check([&] { shown = help_shown(); }).key(key::space).check([] {
        EXPECT_FALSE(help_shown()) << "the page is gone when the question asks again";
    });
    input().key('N');
    EXPECT_FALSE(ask_yes_no({.answers = answers, .help = page}));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(input().done());
}

TEST_F(YesNo, WithAnyKeyAnsweringOneKeyIsTheAnswer) {
    input().key('x').key('y');
    // Any key but Y is a no, so 'x' ends the question and 'y' is left for the next reader.
    EXPECT_FALSE(ask_yes_no({.answers = answers, .any_key_answers = true}));
    EXPECT_EQ(wait_key(), 'y');
    // F1 shows the page first, then counts as a no.
    bool shown = false;
    input().key(key::f1).check([&] { shown = help_shown(); }).key(key::space).key('y');
    EXPECT_FALSE(ask_yes_no({.answers = answers, .help = page, .any_key_answers = true}));
    EXPECT_TRUE(shown);
    EXPECT_EQ(wait_key(), 'y');
    input().key('y');
    EXPECT_TRUE(ask_yes_no({.answers = answers, .any_key_answers = true}));
}

TEST_F(YesNo, ClicksOnTheMarksAnswerAndClicksElsewhereDoNot) {
    // The first three clicks just miss <Y>: one column to the left, one to the right and one row
    // below. The fourth is inside <N>.
    input().click(47, 10).click(51, 10).click(49, 11).click(58, 10);
    EXPECT_FALSE(ask_yes_no({answers}));
    EXPECT_TRUE(input().done());
    input().click(60, 10).click(48, 10);
    EXPECT_TRUE(ask_yes_no({answers}));
    EXPECT_TRUE(input().done());
    // With any key answering, a click beside the marks is that key: a no.
    input().click(20, 3);
    EXPECT_FALSE(ask_yes_no({.answers = answers, .any_key_answers = true}));
    EXPECT_TRUE(input().done());
}

TEST_F(YesNo, ReadKeyOrClickGivesTheKeyOrTheRegionsKey) {
    const std::array<ClickRegion, 1> regions{ClickRegion{5, 9, 2, 2, key::pgdn}};
    // The first click lies in the region and gives its key; the second is one row too low and
    // gives 0, which also ends the wait.
    input().click(7, 2).click(7, 3).key(key::f3);
    EXPECT_EQ(read_key_or_click({regions}), key::pgdn);
    EXPECT_EQ(read_key_or_click({regions}), 0) << "a click outside every region";
    EXPECT_EQ(read_key_or_click({regions}), key::f3);
    EXPECT_TRUE(input().done());
}

TEST_F(YesNo, ReadKeyOrClickPassesItsSafePointBeforeAndAfter) {
    int passes = 0;
    // Starts at -1 so that a check that never ran can't pass for one that saw no passes.
    int passes_at_the_key = -1;
    input().check([&] { passes_at_the_key = passes; }).key('k');
    const KeyWait wait{.safe_point = [&] { ++passes; }, .signal_pending = [] { return false; }};
    EXPECT_EQ(read_key_or_click(wait), 'k');
    // One pass had been made when the key arrived, and the other follows it.
    EXPECT_EQ(passes_at_the_key, 1);
    EXPECT_EQ(passes, 2);
}

TEST(YesNoWithoutInput, NobodyTypingReadsAsEnter) {
    testing_support::HeadlessPc machine(testing_support::without_input);
    EXPECT_EQ(read_key_or_click(), key::enter);
    // The Enter that is read takes the answer set for it. In the next line no answer is set for
    // Enter, so it counts as any other key and means no.
    EXPECT_TRUE(ask_yes_no({.enter = EnterAnswers::yes}));
    EXPECT_FALSE(ask_yes_no({.any_key_answers = true}));
    int passes = 0;
    EXPECT_EQ(read_key_or_click({.safe_point = [&] { ++passes; }}), key::enter);
    EXPECT_EQ(passes, 2);
}

}  // namespace
