/*
 * Checks the mouse interrupt of the emulated PC the way a DOS program uses it: registers go in,
 * and the answer comes back in them. Tests queue mouse and key events on a headless machine's
 * input, then poll button presses. A poll takes queued events and may advance the virtual clock,
 * so the number and order of calls decide what each answer holds.
 */
#include "platform/bios/mouse_driver.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/bios/keyboard.h"
#include "tests/support/headless_pc.h"

namespace {

pc::Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc::int33(r);
    return r;
}

// Function 5 takes the button in BX (0 left, 1 right). It answers with the buttons down in AX (1
// left, 2 right, 3 both), that button's presses since it was last asked about in BX, and the place
// of its last press in CX and DX.
pc::Regs press_info(int button) { return call(5, static_cast<uint16_t>(button)); }

class Mouse : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine;
};

TEST_F(Mouse, ResetReportsTwoButtons) {
    auto r = call(0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
}

TEST(MouseAbsent, ResetReportsNoDriver) {
    testing_support::HeadlessPc machine("mouse=off");
    EXPECT_EQ(call(0).ax, 0);
    EXPECT_EQ(press_info(0).ax, 5);  // nothing answers: the registers stay
}

TEST_F(Mouse, AClickShowsOnceAtItsCell) {
    machine.input().click(31, 10);
    auto r = press_info(0);
    EXPECT_EQ(r.ax, 1);
    EXPECT_EQ(r.bx, 1);
    // Positions come in units of 8 to a cell: column 31 gives 31 * 8 = 248, row 10 gives 80.
    EXPECT_EQ(r.cx, 248);
    EXPECT_EQ(r.dx, 80);
    r = press_info(0);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(r.cx, 248);  // the last press stays
}

TEST_F(Mouse, HeldLeftReportsDownAtEveryCallWithItsPressPosition) {
    machine.input().mouse(3, 4, true, false);
    for (int i = 0; i < 4; ++i) {
        auto r = press_info(0);
        EXPECT_EQ(r.ax, 1) << i;
        EXPECT_EQ(r.bx, i == 0 ? 1 : 0) << i;
        EXPECT_EQ(r.cx, 24);
        EXPECT_EQ(r.dx, 32);
    }
}

TEST_F(Mouse, HeldLeftRepeatsAtTheRepeatIntervalOfVirtualTime) {
    machine.input().mouse(3, 4, true, false);
    press_info(0);
    // The clock is read after the poll that takes the press; from there each round costs exactly
    // one interval, so the third ends at t + 3 * mouse_repeat_ms.
    uint64_t t = pc::now_ms();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(pc::key_available());
        EXPECT_EQ(press_info(0).ax, 1);
        EXPECT_EQ(pc::now_ms(), t + i * pc::mouse_repeat_ms);
    }
}

TEST_F(Mouse, ReleaseEndsTheRepeatAndNoButtonCostsNoTime) {
    machine.input().mouse(3, 4, true, false).mouse(3, 4, false, false);
    EXPECT_EQ(press_info(0).ax, 1);
    uint64_t t = pc::now_ms();
    EXPECT_EQ(press_info(0).ax, 0);  // the release came before the repeat was due
    EXPECT_EQ(pc::now_ms(), t);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(press_info(0).ax, 0);
    EXPECT_EQ(pc::now_ms(), t);
}

TEST_F(Mouse, RightButtonAndBothButtons) {
    machine.input().mouse(10, 2, false, true).mouse(10, 2, false, false).mouse(5, 6, true, false).mouse(7, 8, true, true);
    auto r = press_info(0);  // the right button is down: the state shows it
    EXPECT_EQ(r.ax, 2);
    EXPECT_EQ(r.bx, 0);
    r = press_info(1);  // released meanwhile, but its press is still reported once
    EXPECT_EQ(r.ax, 2);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 80);
    EXPECT_EQ(r.dx, 16);
    r = press_info(0);
    EXPECT_EQ(r.ax, 1);
    EXPECT_EQ(r.cx, 40);
    EXPECT_EQ(r.dx, 48);
    r = press_info(0);  // the right button joins the held left one
    EXPECT_EQ(r.ax, 3);
    EXPECT_EQ(r.bx, 0);
    // CX stays 5 * 8 = 40: the event at 7,8 pressed the right button, not the left.
    EXPECT_EQ(r.cx, 40);
    r = press_info(1);
    EXPECT_EQ(r.ax, 3);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 56);
    EXPECT_EQ(r.dx, 64);
}

TEST_F(Mouse, ClickThenKeyKeepTheirOrder) {
    machine.input().click(1, 1).keys("x");
    EXPECT_FALSE(pc::key_available());  // the press came first; the key waits
    EXPECT_EQ(press_info(0).ax, 1);
    EXPECT_TRUE(pc::key_available());
    EXPECT_EQ(pc::read_key(), 'x');
}

}  // namespace
