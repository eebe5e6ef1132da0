#include <gtest/gtest.h>

#include "platform/hardware/text_screen.h"
#include "tests/support/headless_pc.h"
#include "uilib/textui.h"

namespace {

class Keys : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine;
};

TEST_F(Keys, WaitKeyReturnsCharactersAndExtendedCodes) {
    machine.input().key(315).key(27).key('a').key(337).key(0xE0);
    EXPECT_EQ(wait_key(), 315);
    EXPECT_EQ(wait_key(), 27);
    EXPECT_EQ(wait_key(), 'a');
    EXPECT_EQ(wait_key(), 337);
    EXPECT_EQ(wait_key(), 0xE0);
}

TEST_F(Keys, PushedDownKeyComesBackWithItsScanByte) {
    push_key(336);
    const pc::BiosData& b = pc::bios();
    ASSERT_NE(b.keyboard_head, b.keyboard_tail);
    EXPECT_EQ(b.keyboard_buffer[b.keyboard_head % pc::keyboard_buffer_slots], 0x3250);
    EXPECT_EQ(wait_key(), 336);
}

TEST_F(Keys, PushedKeysRoundTrip) {
    for (int code : {315, 329, int{'A'}, 13, 256}) {
        push_key(code);
        EXPECT_EQ(wait_key(), code) << code;
    }
}

TEST_F(Keys, PushedKeyComesBeforeTypedOnes) {
    machine.input().key('x');
    push_key(328);
    EXPECT_EQ(wait_key(), 328);
    EXPECT_EQ(wait_key(), 'x');
}

}  // namespace
