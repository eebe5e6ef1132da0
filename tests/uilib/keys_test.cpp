#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/hardware/text_screen.h"
#include "tests/support/headless_pc.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

class Keys : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine;
};

TEST_F(Keys, WaitKeyReturnsCharactersAndExtendedCodes) {
    machine.input().key(key::f1).key(key::escape).key('a').key(key::pgdn).key(0xE0);
    EXPECT_EQ(wait_key(), key::f1);
    EXPECT_EQ(wait_key(), key::escape);
    EXPECT_EQ(wait_key(), 'a');
    EXPECT_EQ(wait_key(), key::pgdn);
    EXPECT_EQ(wait_key(), 0xE0);
}

TEST_F(Keys, PushedDownKeyComesBackWithItsScanByte) {
    push_key(key::down);
    const pc::BiosData& b = pc::bios();
    ASSERT_NE(b.keyboard_head, b.keyboard_tail);
    // The low byte 0x50 is the scan code of Down and also the letter P, so it cannot identify the
    // key by itself. The head index is reduced modulo the slot count to find the slot.
    EXPECT_EQ(b.keyboard_buffer[b.keyboard_head % pc::keyboard_buffer_slots], 0x3250);
    EXPECT_EQ(wait_key(), key::down);
}

// What a terminal sends for characters: those code page 437 has are their byte
// (■ too), those it lacks come as the character itself -- also when a paste
// overflows the BIOS buffer into the host's queue.
TEST_F(Keys, TypedCharactersComeAsTheirByteOrAsThemselves) {
    std::string typed;
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i) {
        typed += "A\xE2\x80\x94" "B\xE2\x82\xAC\xC3\xA9\xE2\x96\xA0\xF0\x9F\x98\x80";
        expected.insert(expected.end(), {'A', key::unicode(0x2014), 'B', key::unicode(0x20AC), 0x82, 0xFE,
                                         key::unicode(0x1F600)});
    }
    machine.input().typed(typed).key(key::f1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(wait_key(), expected[i]) << i;
    EXPECT_EQ(wait_key(), key::f1);
}

TEST_F(Keys, PushedKeysRoundTrip) {
    for (int code : {key::f1, key::pgup, int{'A'}, key::enter, key::extended(0), key::unicode(0x20AC), int{0xFE}}) {
        push_key(code);
        EXPECT_EQ(wait_key(), code) << code;
    }
}

TEST_F(Keys, PushedKeyComesBeforeTypedOnes) {
    machine.input().key('x');
    push_key(key::up);
    EXPECT_EQ(wait_key(), key::up);
    EXPECT_EQ(wait_key(), 'x');
}

// Keys typed while a command ran are in the BIOS buffer already: the pushed key
// still comes first, whole, and then every one of them in order -- also when
// they fill the buffer.
TEST_F(Keys, PushedKeyComesBeforeKeysAlreadyInTheBuffer) {
    for (int typed : {1, 15}) {
        for (int i = 0; i < typed; ++i) ASSERT_TRUE(pc::store_keystroke(' ', 0x39));
        push_key(key::down);
        EXPECT_EQ(wait_key(), key::down) << typed;
        for (int i = 0; i < typed; ++i) EXPECT_EQ(wait_key(), ' ') << typed << " " << i;
        EXPECT_FALSE(pc::key_available());
        push_key('a');
        machine.input().key('b');
        ASSERT_TRUE(pc::key_available());
        // The key pushed last comes out first: c, then a, then the typed b.
        push_key('c');
        EXPECT_EQ(wait_key(), 'c');
        EXPECT_EQ(wait_key(), 'a');
        EXPECT_EQ(wait_key(), 'b');
    }
}

}  // namespace
