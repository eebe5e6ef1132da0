// Which adapter the probes find on each emulated card, and the question and
// menu that confirm or correct it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/hardware/video_ports.h"
#include "tests/support/headless_pc.h"
#include "viewer/adapter_choice.h"
#include "viewer/video_modes.h"

namespace {

using namespace lumarex::modes;

struct ProbeCase {
    std::string adapter;
    // The expected answer of each probe on its own, apart from detected_mode, which is what the
    // question offers after all of them.
    bool paradise, trident, tseng, vesa, lists_800;
    uint16_t detected_mode;
    std::string message;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.adapter; }

class ProbeTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeTest, AnswersAsTheCard) {
    const ProbeCase& c = GetParam();
    testing_support::HeadlessPc machine("adapter=" + c.adapter);
    // Holds for every card in the table, including the two on which no SVGA probe answers.
    EXPECT_TRUE(lumarex::vga_present());
    EXPECT_EQ(lumarex::probe_paradise(), c.paradise);
    EXPECT_EQ(lumarex::probe_trident(), c.trident);
    EXPECT_EQ(lumarex::probe_tseng(), c.tseng);
    EXPECT_EQ(lumarex::probe_vesa(), c.vesa);
    EXPECT_EQ(lumarex::vesa_has_800x600(), c.lists_800);
}

// Runs on every card, not just the Tseng, since the probe has to touch the register before it
// knows what card it is on.
TEST_P(ProbeTest, TsengProbeLeavesTheCrtRegisterAsItWas) {
    testing_support::HeadlessPc machine("adapter=" + GetParam().adapter);
    pc::port_out(0x3D4, 0x33);
    pc::port_out(0x3D5, 0x03);
    // The value is read back instead of assumed to be 3, because a card need not keep what was
    // written there.
    const uint8_t before = pc::port_in(0x3D5);
    lumarex::probe_tseng();
    // The index is selected again, since the probe may leave another CRT register selected and the
    // data port would then read that one.
    pc::port_out(0x3D4, 0x33);
    EXPECT_EQ(pc::port_in(0x3D5), before);
}

TEST_P(ProbeTest, ConfirmedQuestionKeepsTheFinding) {
    const ProbeCase& c = GetParam();
    testing_support::HeadlessPc machine("adapter=" + c.adapter);
    // Keys other than Y and N are passed over, whatever they are.
    machine.input().keys("x1 y");
    EXPECT_EQ(lumarex::choose_adapter(), c.detected_mode);
    // One cell more than the message is read, so a longer text on the screen fails too: the 26
    // characters of the Trident message are compared as 27 cells ending in a blank.
    EXPECT_EQ(testing_support::text_at(1, 1, static_cast<int>(c.message.size()) + 1), c.message + " ");
    EXPECT_EQ(testing_support::text_at(1, 2, 23), "Is this correct? (Y/N) ");
    EXPECT_TRUE(machine.input().done());
}

// Both VESA cards lead to vesa_640, even the one that lists 800x600. The ATI card answers no
// probe, so it is reported like a plain VGA and gets the vga mode.
INSTANTIATE_TEST_SUITE_P(
    Cards, ProbeTest,
    testing::Values(ProbeCase{"paradise", true, false, false, false, false, paradise,
                              "Western Digital Paradise SVGA card detected"},
                    ProbeCase{"trident", false, true, false, false, false, trident, "Trident SVGA card detected"},
                    ProbeCase{"tseng", false, false, true, false, false, tseng, "Tseng SVGA card detected"},
                    ProbeCase{"vesa", false, false, false, true, true, vesa_640, "VESA SVGA card detected"},
                    ProbeCase{"vesa640", false, false, false, true, false, vesa_640, "VESA SVGA card detected"},
                    ProbeCase{"ati", false, false, false, false, false, vga, "No SVGA card detected"},
                    ProbeCase{"vga", false, false, false, false, false, vga, "No SVGA card detected"}),
    [](const testing::TestParamInfo<ProbeCase>& param_info) { return param_info.param.adapter; });

// The keys hold the whole dialogue: anything before the first n or N goes to the question, the
// rest to the menu.
struct MenuCase {
    std::string keys;
    uint16_t mode;
};

class MenuTest : public testing::TestWithParam<MenuCase> {};

// The machine is always a Paradise, so a mode other than paradise can only come from the menu.
TEST_P(MenuTest, DeniedFindingAsksTheMenu) {
    testing_support::HeadlessPc machine("adapter=paradise");
    machine.input().keys(GetParam().keys);
    EXPECT_EQ(lumarex::choose_adapter(), GetParam().mode);
    EXPECT_EQ(testing_support::text_at(1, 1, 13), "1) ATI SVGA  ");
    EXPECT_EQ(testing_support::text_at(1, 6, 16), "6) Standard VGA ");
    EXPECT_EQ(testing_support::text_at(1, 8, 22), "Enter your selection: ");
    EXPECT_TRUE(machine.input().done());
}

// Keys that mean nothing at their step are skipped. In "qn03" the question passes over q and takes
// n, then the menu passes over 0 and takes 3 for trident; in "nyn6" the menu ignores y and n
// before the 6.
INSTANTIATE_TEST_SUITE_P(Keys, MenuTest,
                         testing::Values(MenuCase{"n1", ati}, MenuCase{"N2", paradise}, MenuCase{"qn03", trident},
                                         MenuCase{"n7a4", tseng}, MenuCase{"n 5", vesa_640}, MenuCase{"nyn6", vga}));

}  // namespace

TEST(AdapterQuestion, WithoutAnyoneToAnswerTheCardFoundIsTaken) {
    // Declared outside the block because the first machine must be gone before the second boots,
    // while its answer is still needed for the comparison.
    uint16_t unanswered = 0;
    {  // a script with no terminal
        testing_support::HeadlessPc script(testing_support::without_input, "adapter=tseng");
        unanswered = lumarex::choose_adapter();  // must not wait for a key nobody can press
    }
    // The same card, confirmed by a user, gives the same mode.
    testing_support::HeadlessPc machine("adapter=tseng");
    machine.input().keys("y");
    EXPECT_EQ(unanswered, lumarex::choose_adapter());
    // Rules out that both calls agree merely by returning 0.
    EXPECT_NE(unanswered, 0);
}

// Without a terminal the viewer draws nowhere a user sees the emulation: the
// question stays, named adapter or not.
TEST(AdapterQuestion, IsWantedWithoutATerminal) {
    for (const char* profile : {"", "adapter=tseng"}) {
        testing_support::HeadlessPc machine(profile);
        EXPECT_TRUE(lumarex::adapter_question_wanted()) << profile;
    }
}
