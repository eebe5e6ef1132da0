// The VESA BIOS of the vesa families: controller information with its mode list
// in the ROM, mode information with the window the profile gives, mode set and
// window control.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/machine_profile.h"
#include "video_fixture.h"

namespace {

using namespace video_test;

// Follows a far pointer of an information block into the memory it names.
std::span<uint8_t> far_memory(std::span<const uint8_t> block, size_t offset) {
    // A far pointer is stored with its offset word first and its segment word after it. The span
    // returned runs from there to the end of the segment's memory, and is empty when the offset
    // lies outside it.
    uint16_t address = word_at(block, offset);
    uint16_t segment = word_at(block, offset + 2);
    auto memory = pc::segment_memory(segment);
    return address < memory.size() ? memory.subspan(address) : std::span<uint8_t>();
}

// Asks for the controller information and walks the mode list its pointer at offset 14 names, word
// by word up to the end mark FFFFh. A list that runs out of memory without the mark fails the test
// but still returns what was found.
std::vector<uint16_t> listed_modes() {
    std::vector<uint8_t> block(256);
    EXPECT_EQ(bios_call(0x4F00, 0, 0, 0, block).ax, 0x004F);
    auto list = far_memory(block, 14);
    std::vector<uint16_t> modes;
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
        uint16_t m = word_at(list, i);
        if (m == 0xFFFF) return modes;
        modes.push_back(m);
    }
    ADD_FAILURE() << "the mode list has no end";
    return modes;
}

TEST(VesaController, ListsMode103hOnlyOnTheFullCard) {
    {
        testing_support::HeadlessPc machine("adapter=vesa");
        EXPECT_EQ(listed_modes(), (std::vector<uint16_t>{0x101, 0x103}));
    }
    testing_support::HeadlessPc machine("adapter=vesa640");
    EXPECT_EQ(listed_modes(), (std::vector<uint16_t>{0x101}));
}

TEST(VesaController, SignatureVersionNameAndMemory) {
    testing_support::HeadlessPc machine("adapter=vesa");
    // The filler EEh makes bytes the BIOS did not write stand out, so the 0 expected in the last
    // byte must come from the call.
    std::vector<uint8_t> block(256, 0xEE);
    ASSERT_EQ(bios_call(0x4F00, 0, 0, 0, block).ax, 0x004F);
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "VESA");
    EXPECT_EQ(word_at(block, 4), 0x0102);
    auto name = far_memory(block, 6);
    ASSERT_FALSE(name.empty());
    EXPECT_NE(std::find(name.begin(), name.end(), 0), name.end());  // a terminated string
    EXPECT_EQ(word_at(block, 18), 16);                             // 1 MB in 64 KB blocks
    EXPECT_EQ(block[255], 0);                                      // the reserved rest is cleared
}

TEST(VesaController, ABufferTooSmallFailsAndStaysUntouched) {
    testing_support::HeadlessPc machine("adapter=vesa");
    std::vector<uint8_t> block(255, 0xEE);
    // One byte short of the 256 the block needs. In the answer 014Fh, AL = 4Fh says the function
    // is known and AH = 01h that it failed.
    EXPECT_EQ(bios_call(0x4F00, 0, 0, 0, block).ax, 0x014F);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 0xEE; }));
    EXPECT_EQ(bios_call(0x4F01, 0, 0x101, 0, block).ax, 0x014F);
}

TEST(VesaController, ABiosWithoutVesaLeavesAxAlone) {
    testing_support::HeadlessPc machine("adapter=tseng");
    std::vector<uint8_t> block(256);
    // AX comes back as it went in, which is how a caller sees that there is no VESA BIOS: AL is
    // not 4Fh.
    EXPECT_EQ(bios_call(0x4F00, 0, 0, 0, block).ax, 0x4F00);
    EXPECT_EQ(bios_call(0x4F02, 0x101).ax, 0x4F02);
    EXPECT_EQ(pc::current_video_mode(), 3);
}

struct ModeInfoCase {
    const char* profile;
    uint16_t mode;
    bool present;
    uint16_t granularity_kb, size_kb, width, height;
};

// Rows with present false carry zeros that are never compared. Granularity and window size vary
// apart from each other, so that mixing up the two fields would show.
const ModeInfoCase mode_info_cases[] = {
    {"adapter=vesa", 0x101, true, 64, 64, 640, 480},
    {"adapter=vesa", 0x103, true, 64, 64, 800, 600},
    {"adapter=vesa,vesagran=4", 0x101, true, 4, 64, 640, 480},
    {"adapter=vesa,vesagran=4", 0x103, true, 4, 64, 800, 600},
    {"adapter=vesa,vesagran=16,vesawin=32", 0x101, true, 16, 32, 640, 480},
    {"adapter=vesa640,vesagran=4", 0x101, true, 4, 64, 640, 480},
    {"adapter=vesa640", 0x103, false, 0, 0, 0, 0},
    {"adapter=vesa", 0x105, false, 0, 0, 0, 0},
};

class VesaModeInfo : public ::testing::TestWithParam<ModeInfoCase> {};

TEST_P(VesaModeInfo, WindowAndGeometry) {
    const auto& c = GetParam();
    testing_support::HeadlessPc machine(c.profile);
    std::vector<uint8_t> info(256, 0xEE);
    auto r = bios_call(0x4F01, 0, c.mode, 0, info);
    if (!c.present) {
        EXPECT_EQ(r.ax, 0x014F);
        return;
    }
    ASSERT_EQ(r.ax, 0x004F);
    // 19h is bits 0, 3 and 4 together; the mask lets the other attribute bits have any value.
    EXPECT_EQ(word_at(info, 0) & 0x19, 0x19);  // supported, colour, graphics
    EXPECT_EQ(info[2] & 0x07, 0x07);           // window A readable and writable
    EXPECT_EQ(word_at(info, 4), c.granularity_kb);
    EXPECT_EQ(word_at(info, 6), c.size_kb);
    EXPECT_EQ(word_at(info, 8), 0xA000);
    EXPECT_EQ(word_at(info, 16), c.width);  // bytes a row
    EXPECT_EQ(word_at(info, 18), c.width);
    EXPECT_EQ(word_at(info, 20), c.height);
    // Eight bits a pixel make one byte each, which is why the bytes a row above equal the width.
    EXPECT_EQ(info[25], 8);
    EXPECT_EQ(info[27], 4);  // packed pixels
}

INSTANTIATE_TEST_SUITE_P(Profiles, VesaModeInfo, ::testing::ValuesIn(mode_info_cases));

TEST(VesaWindow, PositionsCountInGranularityUnits) {
    {
        testing_support::HeadlessPc machine("adapter=vesa,vesagran=4");
        set_mode(0x101);
        // With 4 KB units, position 16 is the second 64 KB and 17 starts 4 KB into it, at 69632.
        // 255 is the last one: only the start of the window has to lie within the 1 MB.
        const std::pair<uint16_t, size_t> positions[] = {{1, 4096}, {16, 65536}, {17, 69632}, {255, 255 * 4096}};
        for (auto [position, base] : positions) {
            ASSERT_EQ(bios_call(0x4F05, 0, 0, position).ax, 0x004F);
            EXPECT_EQ(pc::window_base(), base);
            // BH = 1 asks for the position instead of setting it; the answer comes in DX, in the
            // same units.
            auto got = bios_call(0x4F05, 0x0100);
            EXPECT_EQ(got.ax, 0x004F);
            EXPECT_EQ(got.dx, position);
        }
        // Past the end of video memory the window stays where it was.
        EXPECT_EQ(bios_call(0x4F05, 0, 0, 256).ax, 0x014F);
        EXPECT_EQ(pc::window_base(), 255u * 4096);
    }
    testing_support::HeadlessPc machine("adapter=vesa,vesagran=64");
    set_mode(0x101);
    ASSERT_EQ(bios_call(0x4F05, 0, 0, 3).ax, 0x004F);
    EXPECT_EQ(pc::window_base(), 3u * 65536);
    // 16 * 64 KB is 1 MB, the first position past the end.
    EXPECT_EQ(bios_call(0x4F05, 0, 0, 16).ax, 0x014F);
}

TEST(VesaWindow, ASmallerWindowIsAllTheSegmentShows) {
    testing_support::HeadlessPc machine("adapter=vesa,vesagran=16,vesawin=32");
    set_mode(0x101);
    EXPECT_EQ(window().size(), 32u * 1024);
    // Position 2 puts the base at 32768, so the last byte of the 32 KB window, 32767, is byte
    // 65535 of video memory.
    ASSERT_EQ(bios_call(0x4F05, 0, 0, 2).ax, 0x004F);  // 2 x 16 KB
    window()[0] = 9;
    window()[32767] = 8;
    EXPECT_EQ(pc::video_memory()[32768], 9);
    EXPECT_EQ(pc::video_memory()[65535], 8);
    // Mode 13h is no VESA mode: its window is the VGA's 64 KB.
    set_mode(0x13);
    EXPECT_EQ(window().size(), 65536u);
}

TEST(VesaSetMode, SetsOnlyListedModesAndKeepsMemoryOnRequest) {
    {
        testing_support::HeadlessPc machine("adapter=vesa640");
        EXPECT_EQ(bios_call(0x4F02, 0x103).ax, 0x014F);
        EXPECT_EQ(pc::current_video_mode(), 3);
        // Bit 14 of the mode number asks for a linear frame buffer. Mode 101h itself is listed, so
        // the refusal comes from that bit.
        EXPECT_EQ(bios_call(0x4F02, 0x4101).ax, 0x014F);  // no linear frame buffer
    }
    testing_support::HeadlessPc machine("adapter=vesa");
    ASSERT_EQ(bios_call(0x4F02, 0x103).ax, 0x004F);
    EXPECT_EQ(pc::current_video_mode(), 0x103);
    EXPECT_EQ(bios_call(0x4F03).bx, 0x103);
    EXPECT_EQ(pc::screen_geometry().width, 800);
    window()[10] = 0x77;
    // 8101h is mode 101h with bit 15 set. The byte written in mode 103h must survive this change
    // and be gone after the same mode is set without the bit.
    ASSERT_EQ(bios_call(0x4F02, 0x8101).ax, 0x004F);  // bit 15: memory stays
    EXPECT_EQ(pc::video_memory()[10], 0x77);
    ASSERT_EQ(bios_call(0x4F02, 0x101).ax, 0x004F);
    EXPECT_EQ(pc::video_memory()[10], 0);
    ASSERT_EQ(bios_call(0x4F02, 0x0003).ax, 0x004F);  // a VGA mode through the VESA call
    EXPECT_EQ(pc::current_video_mode(), 3);
}

struct ProfileCase {
    const char* text;
    bool valid;
    int granularity_kb, size_kb;
};

// A key left out takes its default of 64. The window may equal the granularity but not be smaller,
// which is why vesawin=16 fails alone while vesagran=16,vesawin=32 is accepted in the mode
// information cases.
const ProfileCase profile_cases[] = {
    {"", true, 64, 64},
    {"vesagran=4", true, 4, 64},
    {"vesagran=1,vesawin=1", true, 1, 1},
    {"vesawin=32,vesagran=32", true, 32, 32},
    {"vesagran=3", false, 0, 0},
    {"vesagran=128", false, 0, 0},
    {"vesagran=0", false, 0, 0},
    {"vesawin=16", false, 0, 0},  // below the default granularity of 64
    {"vesawin=sixty", false, 0, 0},
};

class VesaProfile : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(VesaProfile, KeysForTheWindow) {
    const auto& c = GetParam();
    std::string error;
    auto p = pc::parse_machine_profile(c.text, error);
    // Stops here on a mismatch, so below this line an empty result means the row expected a
    // refusal, and the parser must then have given a reason.
    ASSERT_EQ(p.has_value(), c.valid) << error;
    if (!p) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(p->vesa_granularity_kb, c.granularity_kb);
    EXPECT_EQ(p->vesa_window_kb, c.size_kb);
}

INSTANTIATE_TEST_SUITE_P(Keys, VesaProfile, ::testing::ValuesIn(profile_cases));

}  // namespace
