// Mode sets through the video BIOS: which modes each family has, what a mode set
// does to memory, the BIOS data and the window, and the way back to text.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/hardware/text_screen.h"
#include "uilib/colors.h"
#include "video_fixture.h"

namespace {

using namespace video_test;

// Sets modes on machines of each family and checks what the BIOS reports, the screen geometry,
// video memory, the window and the text cells. The table names the expected outcome for pairs of
// adapter and mode, including modes a family lacks, and one parameterised test runs over it. The
// remaining tests follow single machines between graphics and text, where bit 7 of the mode number
// decides whether memory is cleared.
struct ModeCase {
    const char* adapter;
    uint16_t mode;
    bool available;
    int width, height, pitch;
    uint8_t bios_mode;  // the mode byte of the BIOS data
    int columns;        // AH of function 0Fh
};

// A row with available false leaves the other numbers 0, as the test returns before it reads them.
// The VESA modes report FFh, since a number such as 101h does not fit the mode byte. The columns
// are the width divided by 8: 800 gives 100.
const ModeCase mode_cases[] = {
    {"vga", 0x13, true, 320, 200, 320, 0x13, 40},
    {"vga", 0x5F, false, 0, 0, 0, 0, 0},
    {"paradise", 0x5F, true, 640, 480, 640, 0x5F, 80},
    {"paradise", 0x5D, false, 0, 0, 0, 0, 0},
    {"trident", 0x5D, true, 640, 480, 640, 0x5D, 80},
    {"tseng", 0x2E, true, 640, 480, 640, 0x2E, 80},
    {"tseng", 0x62, false, 0, 0, 0, 0, 0},
    {"ati", 0x62, true, 640, 480, 640, 0x62, 80},
    {"ati", 0x13, true, 320, 200, 320, 0x13, 40},
    {"vesa", 0x101, true, 640, 480, 640, 0xFF, 80},
    {"vesa", 0x103, true, 800, 600, 800, 0xFF, 100},
    {"vesa", 0x2E, false, 0, 0, 0, 0, 0},
    {"vesa640", 0x103, false, 0, 0, 0, 0, 0},
};

class ModeSet : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeSet, ClearsMemoryAndRecordsTheMode) {
    const auto& c = GetParam();
    testing_support::HeadlessPc machine(std::string("adapter=") + c.adapter);
    set_mode(0x13);
    // Marks memory in mode 13h, so that the next mode set has something to clear, or to leave
    // alone if the mode is refused.
    window()[100] = 0x42;
    window()[65535] = 0x43;
    uint16_t before = pc::current_video_mode();
    set_mode(c.mode);
    if (!c.available) {
        EXPECT_EQ(pc::current_video_mode(), before);
        EXPECT_EQ(pc::video_memory()[100], 0x42);
        return;
    }
    EXPECT_EQ(pc::current_video_mode(), c.mode);
    EXPECT_EQ(pc::bios().video_mode, c.bios_mode);
    const auto& g = pc::screen_geometry();
    EXPECT_TRUE(g.graphics);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(g.pitch, c.pitch);
    auto memory = pc::video_memory();
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(pc::window_base(), 0u);
    auto r = bios_call(0x0F00);
    EXPECT_EQ(r.ah(), c.columns);
    EXPECT_EQ(r.al(), c.bios_mode);
}

INSTANTIATE_TEST_SUITE_P(Families, ModeSet, ::testing::ValuesIn(mode_cases), [](const auto& case_info) {
    char name[32];
    // Test names must be unique and may hold only letters, digits and underscores, so adapter and
    // mode are joined, as in vesa_101h.
    std::snprintf(name, sizeof name, "%s_%Xh", case_info.param.adapter, case_info.param.mode);
    return std::string(name);
});

TEST(ModeSetFlags, Bit7KeepsVideoMemory) {
    testing_support::HeadlessPc machine("adapter=tseng");
    set_mode(0x2E);
    window()[7] = 0x99;
    bios_call(0x00AE);  // 2Eh with bit 7
    EXPECT_EQ(pc::current_video_mode(), 0x2E);
    EXPECT_EQ(pc::video_memory()[7], 0x99);
    bios_call(0x002E);
    EXPECT_EQ(pc::video_memory()[7], 0);
}

TEST(TextMode, GivesTheTextScreenBackAndHidesTheWindow) {
    testing_support::HeadlessPc machine("adapter=vesa");
    EXPECT_TRUE(window().empty());  // a text mode decodes no A000h window
    // A yellow on blue Z in the first cell differs from the blank that the return to text must
    // leave there.
    pc::bios().cells[0] = 'Z';
    pc::bios().cells[1] = color::attribute(color::yellow, color::blue);
    set_mode(0x101);
    EXPECT_EQ(window().size(), 65536u);
    uint32_t generation = pc::bios().generation;
    set_mode(3);
    EXPECT_EQ(pc::current_video_mode(), 3);
    EXPECT_EQ(pc::bios().video_mode, 3);
    EXPECT_FALSE(pc::screen_geometry().graphics);
    EXPECT_TRUE(window().empty());
    EXPECT_EQ(testing_support::char_at(1, 1), ' ');
    EXPECT_EQ(testing_support::attr_at(1, 1), color::attribute(color::light_gray, color::black));
    EXPECT_EQ(pc::bios().cursor_col, 0);
    EXPECT_NE(pc::bios().generation, generation);  // the presenter draws it again
    auto r = bios_call(0x0F00);
    EXPECT_EQ(r.ah(), 80);
    EXPECT_EQ(r.al(), 3);
}

TEST(TextMode, Bit7KeepsTheTextCells) {
    testing_support::HeadlessPc machine("adapter=vga");
    set_mode(0x13);
    pc::bios().cells[0] = 'Q';
    // 83h is mode 3 with bit 7 set; the bit keeps the cells but does not show up in the mode byte.
    bios_call(0x0083);
    EXPECT_EQ(testing_support::char_at(1, 1), 'Q');
    EXPECT_EQ(pc::bios().video_mode, 3);
}

TEST(Boot, StartsInTextWithTheScreensMode) {
    testing_support::HeadlessPc machine("adapter=paradise,video=mono");
    EXPECT_EQ(pc::current_video_mode(), 7);
    EXPECT_FALSE(pc::screen_geometry().graphics);
    EXPECT_EQ(bios_call(0x0F00).al(), 7);
}

}  // namespace
