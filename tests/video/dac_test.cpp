// The colour registers through the DAC ports.
#include <gtest/gtest.h>

#include "video_fixture.h"

namespace {

using namespace video_test;

// Programs colours as a program does, an index to 3C8h and then red, green and blue in turn to
// 3C9h, and compares the result with the machine's DAC entries. Reading goes through an index
// written to 3C7h. Each test gets a new machine from the fixture, so no index or half-filled
// register carries over.
class Dac : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine{"adapter=vga"};
};

TEST_F(Dac, ThreeWritesFillARegisterAndMoveToTheNext) {
    pc::port_out(0x3C8, 10);
    // Seven bytes fill registers 10 and 11 and leave the 7 waiting as the red of register 12.
    const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7};
    for (uint8_t v : data) pc::port_out(0x3C9, static_cast<uint8_t>(v));
    EXPECT_EQ(pc::dac()[10], (pc::DacEntry{1, 2, 3}));
    EXPECT_EQ(pc::dac()[11], (pc::DacEntry{4, 5, 6}));
    // A register is taken in only once its blue arrives.
    EXPECT_EQ(pc::dac()[12], (pc::DacEntry{0, 0, 0}));
    EXPECT_EQ(pc::port_in(0x3C8), 12);
    pc::port_out(0x3C9, 8);
    pc::port_out(0x3C9, 9);
    EXPECT_EQ(pc::dac()[12], (pc::DacEntry{7, 8, 9}));
}

TEST_F(Dac, ComponentsHaveSixBitsAndTheIndexWraps) {
    pc::port_out(0x3C8, 255);
    // Only the low six bits count, so FFh becomes 3Fh and 40h becomes 0. After register 255 the
    // index goes on at 0.
    for (int v : {0xFF, 0x40, 0x3F, 0x11, 0x22, 0x33}) pc::port_out(0x3C9, static_cast<uint8_t>(v));
    EXPECT_EQ(pc::dac()[255], (pc::DacEntry{0x3F, 0x00, 0x3F}));
    EXPECT_EQ(pc::dac()[0], (pc::DacEntry{0x11, 0x22, 0x33}));
}

TEST_F(Dac, ANewIndexStartsAgainAtRed) {
    pc::port_out(0x3C8, 5);
    pc::port_out(0x3C9, 40);
    // The new index drops the lone red value 40, so register 5 stays black and the 1 below is a
    // red again.
    pc::port_out(0x3C8, 6);
    for (int v : {1, 2, 3}) pc::port_out(0x3C9, static_cast<uint8_t>(v));
    EXPECT_EQ(pc::dac()[6], (pc::DacEntry{1, 2, 3}));
    EXPECT_EQ(pc::dac()[5], (pc::DacEntry{0, 0, 0}));
}

TEST_F(Dac, ReadsBackThroughTheReadIndex) {
    pc::port_out(0x3C8, 200);
    for (int v : {10, 20, 30, 40, 50, 60}) pc::port_out(0x3C9, static_cast<uint8_t>(v));
    pc::port_out(0x3C7, 200);
    // Reading 3C7h tells which index was written last: 3 after the read index, 0 after the write
    // index.
    EXPECT_EQ(pc::port_in(0x3C7), 3);
    std::vector<uint8_t> got;
    for (int i = 0; i < 6; ++i) got.push_back(pc::port_in(0x3C9));
    EXPECT_EQ(got, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));
    pc::port_out(0x3C8, 0);
    EXPECT_EQ(pc::port_in(0x3C7), 0);
}

TEST_F(Dac, AGraphicsModeSetLoadsTheBiosColours) {
    // Spoils colour 15 first, so that finding white there proves the mode set loaded it.
    pc::port_out(0x3C8, 15);
    for (int v : {1, 1, 1}) pc::port_out(0x3C9, static_cast<uint8_t>(v));
    set_mode(0x13);
    const auto& d = pc::dac();
    EXPECT_EQ(d[0], (pc::DacEntry{0, 0, 0}));
    EXPECT_EQ(d[1], (pc::DacEntry{0, 0, 42}));
    EXPECT_EQ(d[6], (pc::DacEntry{42, 21, 0}));  // brown, not dark yellow
    EXPECT_EQ(d[15], (pc::DacEntry{63, 63, 63}));
    EXPECT_EQ(d[16], (pc::DacEntry{0, 0, 0}));
    EXPECT_EQ(d[31], (pc::DacEntry{63, 63, 63}));
    // The first hue ring runs from blue through red, yellow, green and cyan.
    EXPECT_EQ(d[32], (pc::DacEntry{0, 0, 63}));
    EXPECT_EQ(d[36], (pc::DacEntry{63, 0, 63}));
    EXPECT_EQ(d[40], (pc::DacEntry{63, 0, 0}));
    EXPECT_EQ(d[44], (pc::DacEntry{63, 63, 0}));
    EXPECT_EQ(d[48], (pc::DacEntry{0, 63, 0}));
    EXPECT_EQ(d[52], (pc::DacEntry{0, 63, 63}));
    EXPECT_EQ(d[55], (pc::DacEntry{0, 16, 63}));
    EXPECT_EQ(d[56], (pc::DacEntry{31, 31, 63}));
    EXPECT_EQ(d[247], (pc::DacEntry{11, 12, 16}));
    EXPECT_EQ(d[248], (pc::DacEntry{0, 0, 0}));
}

}  // namespace
