// The colour registers, the fades and the brightness keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/hardware/video_memory.h"
#include "tests/support/headless_pc.h"
#include "viewer/palette.h"

namespace {

// Exercises the palette code against a headless machine by comparing three things: the 8-bit
// target colours, the current colours a fade moves towards them, and the six-bit DAC registers. A
// colour table is taken first, then faded in or out one step per component and pass, with a
// callback after each pass that may end the fade. The brightness keys move the target instead and
// reload the registers. DAC values are the 8-bit ones shifted right by two, so 255 gives 63, 4
// gives 1 and 3 gives 0.
TEST(LoadDac, CutsComponentsToSixBits) {
    testing_support::HeadlessPc machine;
    lumarex::PaletteBytes palette{};
    palette[0] = 255;
    palette[1] = 3;
    palette[2] = 4;
    palette[765] = 128;
    lumarex::load_dac(palette);
    EXPECT_EQ(pc::dac()[0], (pc::DacEntry{63, 0, 1}));
    EXPECT_EQ(pc::dac()[255], (pc::DacEntry{32, 0, 0}));
}

struct FadeCase {
    int entries;
    uint8_t largest;  // the table's largest component
};

class FadeTest : public testing::TestWithParam<FadeCase> {};

// The values 200 and 90 mark entries the table must not touch: a 16-entry table covers components
// 0 to 47, and everything from 48 on has to keep its 90.
TEST_P(FadeTest, InAndOutTakeOnePassMoreThanTheLargestComponent) {
    testing_support::HeadlessPc machine;
    const FadeCase c = GetParam();
    lumarex::Palette palette;
    // The registers past the table hold what was loaded before.
    palette.target.fill(200);
    palette.current.fill(90);
    lumarex::load_dac(palette.current);
    std::vector<uint8_t> table(static_cast<size_t>(c.entries) * 3, 1);
    // One component carries the maximum and the rest are 1, so it alone sets the number of passes.
    // For 17 entries it is component 25, the green of entry 8.
    table[table.size() / 2] = c.largest;
    lumarex::take_colour_table(palette, table);
    EXPECT_EQ(palette.count, c.entries);

    // The callback never stops the fade, it only counts; equal totals show that it also runs after
    // the last pass.
    int waits = 0;
    EXPECT_EQ(lumarex::fade_in(palette, [&] { return ++waits > 0; }), c.largest + 1);
    EXPECT_EQ(waits, c.largest + 1);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), palette.current.begin()));
    EXPECT_TRUE(std::all_of(palette.current.begin() + static_cast<std::ptrdiff_t>(table.size()),
                            palette.current.end(), [](uint8_t v) { return v == 90; }));
    // The maximum may be a red or a green, so the three are summed: its neighbours of 1 shift down
    // to 0 and add nothing.
    const auto middle = static_cast<int>(table.size() / 2 / 3);
    EXPECT_EQ(pc::dac()[static_cast<size_t>(middle)].red + pc::dac()[static_cast<size_t>(middle)].green +
                  pc::dac()[static_cast<size_t>(middle)].blue,
              c.largest / 4);
    // 90 >> 2 is 22. With 256 entries there is nothing past the table and the loop does not run.
    for (size_t i = static_cast<size_t>(c.entries); i < 256; ++i)
        ASSERT_EQ(pc::dac()[i], (pc::DacEntry{22, 22, 22})) << i;

    EXPECT_EQ(lumarex::fade_out(palette, {}), c.largest + 1);
    EXPECT_TRUE(std::all_of(palette.current.begin(), palette.current.begin() + static_cast<std::ptrdiff_t>(table.size()),
                            [](uint8_t v) { return v == 0; }));
    for (size_t i = static_cast<size_t>(c.entries); i < 256; ++i)
        ASSERT_EQ(pc::dac()[i], (pc::DacEntry{22, 22, 22})) << i;
    EXPECT_EQ(pc::dac()[0], (pc::DacEntry{}));
}

INSTANTIATE_TEST_SUITE_P(Tables, FadeTest,
                         testing::Values(FadeCase{16, 255}, FadeCase{2, 7}, FadeCase{256, 255}, FadeCase{17, 100}));

// A wait that says stop (a key ended the showing) ends the fade after its pass,
// either way, with the palette as that pass left it.
TEST(Fade, StopsWhereTheWaitSaysSo) {
    testing_support::HeadlessPc machine;
    for (const bool in : {true, false}) {
        lumarex::Palette palette;
        lumarex::take_colour_table(palette, std::vector<uint8_t>(6, 200));
        // A fade out starts from the current colours, so they are set to the full table as if it
        // were already shown.
        if (!in) std::fill_n(palette.current.begin(), 6, uint8_t{200});
        int waits = 0;
        // True after passes one and two, false after the third, and the stopping pass is counted
        // in the result.
        const lumarex::PassWait third_stops = [&] { return ++waits < 3; };
        EXPECT_EQ(in ? lumarex::fade_in(palette, third_stops) : lumarex::fade_out(palette, third_stops), 3) << in;
        EXPECT_EQ(palette.current[0], in ? 3 : 197) << in;
        // Going in, 3 >> 2 is still 0; going out, 197 >> 2 is 49.
        EXPECT_EQ(pc::dac()[1].red, (in ? 3 : 197) >> 2) << in;
    }
}

TEST(Fade, TableOfBlackTakesOnePass) {
    testing_support::HeadlessPc machine;
    lumarex::Palette palette;
    lumarex::take_colour_table(palette, std::vector<uint8_t>(48, 0));
    EXPECT_EQ(lumarex::fade_in(palette, {}), 1);
}

struct KeyCase {
    int key;
    uint8_t before;
    uint8_t after;
    // Also true at a limit, where the key is accepted although 255 or 0 stays as it is.
    bool taken;
};

class BrightnessTest : public testing::TestWithParam<KeyCase> {};

TEST_P(BrightnessTest, StepsEveryTargetComponentWithinItsLimits) {
    testing_support::HeadlessPc machine;
    const KeyCase c = GetParam();
    lumarex::Palette palette;
    palette.target.fill(c.before);
    // A value away from both limits shows that components step on their own, even while the others
    // are held at 255 or 0.
    palette.target[5] = 128;
    EXPECT_EQ(lumarex::adjust_brightness(palette, c.key), c.taken);
    EXPECT_EQ(palette.changed, c.taken);
    EXPECT_TRUE(std::all_of(palette.target.begin(), palette.target.begin() + 5,
                            [&](uint8_t v) { return v == c.after; }));
    EXPECT_EQ(palette.target[5], c.key == '+' ? 129 : c.key == '-' ? 127 : 128);
    if (c.taken) {
        // The last register is read to show that the reload reaches the end of the palette.
        EXPECT_EQ(pc::dac()[255].red, c.after >> 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, BrightnessTest,
                         testing::Values(KeyCase{'+', 255, 255, true}, KeyCase{'+', 254, 255, true},
                                         KeyCase{'-', 0, 0, true}, KeyCase{'-', 1, 0, true},
                                         KeyCase{'+', 0, 1, true}, KeyCase{'x', 9, 9, false},
                                         KeyCase{13, 9, 9, false}));

}  // namespace
