/*
 * Keys enter through store_keystroke, push_back or a script and leave one byte at a time through
 * read_key, and these tests pin the order and form in which they come out. The fixture boots a
 * headless machine for each test, so no keystroke is carried from one to the next. The last test
 * boots without a script to show what a read gives when no input can come.
 */
#include "platform/bios/keyboard.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/host/scripted_input.h"
#include "platform/hardware/text_screen.h"
#include "tests/support/headless_pc.h"
#include "uilib/key_codes.h"

namespace {

class Keyboard : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine;
};

TEST_F(Keyboard, PushedBackByteComesFirstThenBufferInOrder) {
    ASSERT_TRUE(pc::store_keystroke('a', 0x1E));
    ASSERT_TRUE(pc::store_keystroke('b', 0x30));
    pc::push_back('z');
    EXPECT_TRUE(pc::key_available());
    EXPECT_EQ(pc::read_key(), 'z');
    EXPECT_EQ(pc::read_key(), 'a');
    EXPECT_EQ(pc::read_key(), 'b');
    EXPECT_FALSE(pc::key_available());
}

// Character 0 and character 0xE0 both mark an extended key when a scan code goes with them, and
// both read as 0 followed by the scan. With scan 0, 0xE0 is an ordinary character.
TEST_F(Keyboard, ExtendedKeysArriveAsZeroThenScan) {
    pc::store_keystroke(0, 0x3B);     // F1
    pc::store_keystroke(0xE0, 0x48);  // grey Up of the enhanced keyboard
    pc::store_keystroke(0xE0, 0);     // alpha typed as a character
    EXPECT_EQ(pc::read_key(), 0);
    // The second half of F1 is still owed, so a key counts as available between the two reads.
    EXPECT_TRUE(pc::key_available());
    EXPECT_EQ(pc::read_key(), 0x3B);
    EXPECT_EQ(pc::read_key(), 0);
    EXPECT_EQ(pc::read_key(), 0x48);
    EXPECT_EQ(pc::read_key(), 0xE0);
}

// The PC's ring has sixteen places and keeps one free to tell full from empty. The sixteenth
// keystroke is refused and the fifteen before it stay intact.
TEST_F(Keyboard, BiosBufferHoldsFifteen) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(pc::store_keystroke(static_cast<uint8_t>('a' + i), 0)) << i;
    EXPECT_FALSE(pc::store_keystroke('!', 0));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(pc::read_key(), 'a' + i);
}

// Forty letters can't fit into fifteen places, so the rest must wait in the script until reads
// make room. F10 at the end shows that nothing was lost or doubled behind the letters.
TEST_F(Keyboard, APasteLargerThanTheBufferKeepsEveryKeyInOrder) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += static_cast<char>('A' + i % 26);
    machine.input().keys(text).key(key::f10);
    std::string got;
    while (got.size() < text.size()) got += static_cast<char>(pc::read_key());
    EXPECT_EQ(got, text);
    EXPECT_EQ(pc::read_key(), 0);
    EXPECT_EQ(pc::read_key(), 0x44);
}

TEST_F(Keyboard, ScanCodesOfScriptedKeysReachTheBuffer) {
    machine.input().key(key::enter).key(key::up);
    EXPECT_TRUE(pc::key_available());
    // The look above has not consumed the key: it lies at the head of the buffer with its
    // character in the low byte, and read_key still returns it.
    const auto& b = pc::bios();
    EXPECT_EQ(b.keyboard_buffer[b.keyboard_head] & 0xFF, '\r');
    EXPECT_EQ(pc::read_key(), '\r');
    EXPECT_EQ(pc::read_key(), 0);
    EXPECT_EQ(pc::read_key(), 0x48);
}

TEST_F(Keyboard, ChecksRunWhenTheProgramWaits) {
    std::vector<std::string> seen;
    machine.input().keys("a").check([&] { seen.push_back("check"); }).keys("b");
    EXPECT_TRUE(pc::key_available());  // a non-blocking look never runs a check
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(pc::read_key(), 'a');
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(pc::read_key(), 'b');  // had to wait: the check ran first
    EXPECT_EQ(seen.size(), 1u);
    // With the script used up, a read that would wait for ever throws instead.
    EXPECT_THROW(pc::read_key(), pc::ScriptExhausted);
}

TEST(KeyboardWithoutInput, ReadKeyReturnsEnterAndNeverBlocks) {
    pc::BootOptions options;
    options.profile = "clock=virtual";
    options.headless = true;
    ASSERT_EQ(pc::boot(std::move(options)), 0);
    EXPECT_FALSE(pc::key_available());
    EXPECT_EQ(pc::read_key(), '\r');
    pc::idle();  // returns at once
    pc::shutdown();
}

}  // namespace
