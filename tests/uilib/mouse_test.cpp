/*
 * Checks the text UI's mouse calls on a headless machine, then hit_region on its own. Scripted
 * input is queued on the machine, pc::pump_input plays it, and mouse_left_click or a wait reports
 * it, leaving the position in the global mouse. A click is only found after mouse_reset has run.
 * Because mouse is shared by every test here, the fixtures clear it before and after, and the
 * hit_region tests clear it themselves.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/machine.h"
#include "platform/hardware/text_screen.h"
#include "tests/support/headless_pc.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override { mouse = MouseState{}; }
    void TearDown() override { mouse = MouseState{}; }
};

class WithMouse : public MouseTest {
protected:
    // A fixture member is built before SetUp runs, so the machine with its mouse is there when
    // mouse_reset looks for one.
    testing_support::HeadlessPc machine{"mouse=on"};

    // This hides the base SetUp, so it has to call it: mouse is cleared first and mouse_reset then
    // fills in present.
    void SetUp() override {
        MouseTest::SetUp();
        ASSERT_EQ(mouse_reset(), 1);
        ASSERT_TRUE(mouse.present);
    }
};

// Peeks at the BIOS ring buffer without taking the key, so wait_key still finds it. It means
// something only when a key is waiting.
uint16_t first_buffered_key() {
    const pc::BiosData& b = pc::bios();
    return b.keyboard_buffer[b.keyboard_head % pc::keyboard_buffer_slots];
}

TEST_F(MouseTest, WithoutADriverNoClickAndNoEsc) {
    testing_support::HeadlessPc machine("mouse=off");
    EXPECT_EQ(mouse_reset(), 0);
    EXPECT_FALSE(mouse.present);
    machine.input().mouse(5, 5, true, true);
    pc::pump_input();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mouse_left_click(), 0);
    EXPECT_FALSE(pc::key_available());
}

TEST_F(MouseTest, WithoutResetTheDriverIsNotAsked) {
    testing_support::HeadlessPc machine("mouse=on");
    machine.input().mouse(5, 5, false, true);
    pc::pump_input();
    EXPECT_EQ(mouse_left_click(), 0);
    EXPECT_FALSE(pc::key_available());
}

TEST_F(WithMouse, HeldLeftButtonClicksOnEveryCall) {
    machine.input().mouse(31, 10, true, false);
    pc::pump_input();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mouse_left_click(), 1) << i;
        // Positions are in units of eight per cell: column 31 gives 248 and row 10 gives 80.
        EXPECT_EQ(mouse.x, 248);
        EXPECT_EQ(mouse.y, 80);
    }
    EXPECT_FALSE(pc::key_available());
}

TEST_F(WithMouse, ReleasedClickCountsOnce) {
    machine.input().click(4, 7);
    pc::pump_input();
    pc::pump_input();
    EXPECT_EQ(mouse_left_click(), 1);
    EXPECT_EQ(mouse.x, 32);
    EXPECT_EQ(mouse.y, 56);
    // Unlike a held button, a finished click is used up by the call that reports it.
    EXPECT_EQ(mouse_left_click(), 0);
    EXPECT_FALSE(pc::key_available());
}

TEST_F(WithMouse, RightButtonQueuesEscOnEveryCall) {
    machine.input().mouse(3, 3, false, true);
    pc::pump_input();
    EXPECT_EQ(mouse_left_click(), 0);
    ASSERT_TRUE(pc::key_available());
    // The raw BIOS word has the scan code 01 in its high byte and ASCII 1B, Esc, in its low byte.
    EXPECT_EQ(first_buffered_key(), 0x011B);
    EXPECT_EQ(mouse_left_click(), 0);
    // The button is still held, so each of the two mouse_left_click calls queued an Esc, and both
    // have to be read.
    EXPECT_EQ(wait_key(), key::escape);
    EXPECT_EQ(wait_key(), key::escape);
    EXPECT_FALSE(pc::key_available());
}

TEST_F(WithMouse, BothButtonsAreNoClickAndQueueEsc) {
    machine.input().mouse(3, 3, true, true);
    pc::pump_input();
    EXPECT_EQ(mouse_left_click(), 0);
    ASSERT_TRUE(pc::key_available());
    EXPECT_EQ(wait_key(), key::escape);
}

TEST_F(WithMouse, WaitingEndsWithAClickAtItsPosition) {
    bool waited = false;
    // Nothing is pumped here: the wait itself must play the script, and the check ahead of the
    // click shows that it did.
    machine.input().check([&] { waited = true; }).click(31, 10);
    EXPECT_FALSE(wait_key_or_click());
    EXPECT_TRUE(waited);
    EXPECT_EQ(mouse.x, 248);
    EXPECT_EQ(mouse.y, 80);
}

TEST_F(WithMouse, WaitingPrefersAKey) {
    machine.input().mouse(2, 2, true, false).key('k');
    pc::pump_input();
    pc::pump_input();
    EXPECT_TRUE(wait_key_or_click());
    // The wait only reports that a key is there; the key stays in the buffer for wait_key, even
    // with the button held.
    EXPECT_EQ(wait_key(), 'k');
}

TEST_F(WithMouse, WaitingEndsWithAKey) {
    machine.input().key(key::f1);
    EXPECT_TRUE(wait_key_or_click());
    EXPECT_EQ(wait_key(), key::f1);
}

// ---- hit_region ----

struct HitCase {
    const char* name;
    int x, y;  // virtual position of the last press
    bool text_cells;
    int count;
    // 0 means that no region was hit.
    int expected_key;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

// Region 1 is cell (31, 10) only; region 2 overlaps it and spreads to the right;
// region 3 lies further down.
const std::array<ClickRegion, 3> click_regions{{
    {31, 31, 10, 10, 100},
    {30, 40, 9, 11, 200},
    {0, 79, 20, 24, 300},
}};

// In text mode both coordinates are divided by 8: 255, 87 is still cell 31, 10, while 256 is
// column 32 and misses region 1. In graphics only x is halved and y stays as it is: 62, 10 is
// again 31, 10, but 62, 80 is row 80, below every region.
const HitCase hit_cases[] = {
    {"ClickInCellThirtyOneTen", 248, 80, true, 3, 100},
    {"LastUnitOfTheCell", 255, 87, true, 3, 100},
    {"OverlapGoesToTheEarlierRegion", 250, 84, true, 3, 100},
    {"NextCellFallsToTheSecondRegion", 256, 80, true, 3, 200},
    {"InclusiveCorner", 320, 88, true, 3, 200},
    {"JustOutside", 328, 88, true, 3, 0},
    {"LowerRegion", 0, 199, true, 3, 300},
    {"CountLimitsTheTable", 0, 199, true, 2, 0},
    {"NegativeCountHitsNothing", 248, 80, true, -1, 0},
    {"GraphicsHalvesColumns", 62, 10, false, 3, 100},
    {"GraphicsRowsArePixels", 62, 80, false, 3, 0},
    {"GraphicsSecondRegion", 70, 11, false, 3, 200},
};

class HitRegion : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitRegion, FirstRegionThatHoldsTheCell) {
    const HitCase& c = GetParam();
    mouse.x = static_cast<int16_t>(c.x);
    mouse.y = static_cast<int16_t>(c.y);
    EXPECT_EQ(hit_region(c.count, click_regions, c.text_cells), c.expected_key);
    mouse = MouseState{};
}

INSTANTIATE_TEST_SUITE_P(Cases, HitRegion, ::testing::ValuesIn(hit_cases),
                         [](const ::testing::TestParamInfo<HitCase>& param) { return std::string(param.param.name); });

TEST(HitRegionTable, CountBeyondTheTableStopsAtItsEnd) {
    mouse.x = 0;
    mouse.y = 199;
    // Position 0, 199 is cell 0, 24, which only the third region holds. With two entries in the
    // span the count of 50 must not reach it.
    EXPECT_EQ(hit_region(50, std::span(click_regions).first(2), true), 0);
    EXPECT_EQ(hit_region(50, click_regions, true), 300);
    mouse = MouseState{};
}

}  // namespace
