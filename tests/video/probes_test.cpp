// What each adapter answers to the detection a viewer performs: the ROM text of a
// Paradise, the Trident version register, the Tseng CRT register that keeps four
// bits, the VESA signature and the ATI port in the ROM.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "platform/hardware/svga_families.h"
#include "video_fixture.h"

namespace {

using namespace video_test;

bool rom_has_western() {
    auto rom = pc::segment_memory(0xC000);
    std::string_view first(reinterpret_cast<const char*>(rom.data()), 0xC9);
    return first.find("WESTERN") != std::string_view::npos;
}

bool crtc33_keeps(uint8_t value) {
    pc::port_out(0x3D4, 0x33);
    pc::port_out(0x3D5, value);
    return (pc::port_in(0x3D5) & 0x0F) == value;
}

bool vesa_signature() {
    std::vector<uint8_t> block(256);
    auto r = bios_call(0x4F00, 0, 0, 0, block);
    return r.ax == 0x004F && std::equal(block.begin(), block.begin() + 4, "VESA");
}

struct ProbeCase {
    const char* adapter;
    bool western;
    uint8_t gc09;
    uint8_t seq0b;
    bool tseng_nibbles;
    bool vesa;
    uint16_t rom_word_10h;  // the ATI extended port, where the ROM names one
    const char* detected;   // the first probe in the order Paradise, Trident, Tseng, VESA
};

const ProbeCase probe_cases[] = {
    {"paradise", true, 0x00, 0xFF, false, false, 0, "paradise"},
    {"trident", false, 0xFF, pc::trident_chip_version, false, false, 0, "trident"},
    {"tseng", false, 0xFF, 0xFF, true, false, 0, "tseng"},
    {"vesa", false, 0xFF, 0xFF, false, true, 0, "vesa"},
    {"vesa640", false, 0xFF, 0xFF, false, true, 0, "vesa"},
    {"ati", false, 0xFF, 0xFF, false, false, 0x01CE, "none"},
    {"vga", false, 0xFF, 0xFF, false, false, 0, "none"},
};

class Probes : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probes, AnswerAsTheFamilysCard) {
    const auto& c = GetParam();
    testing_support::HeadlessPc machine(std::string("adapter=") + c.adapter);

    EXPECT_EQ(rom_has_western(), c.western);
    EXPECT_EQ(read_register(0x3CE, 0x09), c.gc09);
    EXPECT_EQ(read_register(0x3C4, 0x0B), c.seq0b);
    pc::port_out(0x3D4, 0x33);
    uint8_t kept = pc::port_in(0x3D5);
    bool nibbles = crtc33_keeps(0x0A);
    nibbles = crtc33_keeps(0x05) && nibbles;
    write_register(0x3D4, 0x33, kept);
    EXPECT_EQ(nibbles, c.tseng_nibbles);
    EXPECT_EQ(read_register(0x3D4, 0x33), kept);
    EXPECT_EQ(vesa_signature(), c.vesa);
    EXPECT_EQ(word_at(pc::segment_memory(0xC000), 0x10), c.rom_word_10h);

    // Every family is a VGA: the state call answers and the display is a VGA.
    std::vector<uint8_t> state(64);
    EXPECT_EQ(bios_call(0x1B00, 0, 0, 0, state).al(), 0x1B);
    EXPECT_EQ(pc::detect_display(), pc::DisplayType::vga);
}

TEST_P(Probes, FirstAnsweringProbeInTheViewersOrder) {
    const auto& c = GetParam();
    testing_support::HeadlessPc machine(std::string("adapter=") + c.adapter);
    std::string found = "none";
    uint8_t trident = read_register(0x3C4, 0x0B);
    if (trident > 15) trident = 0;
    bool tseng = false;
    if (pc::detect_display() == pc::DisplayType::vga) {
        pc::port_out(0x3D4, 0x33);
        uint8_t kept = pc::port_in(0x3D5);
        tseng = crtc33_keeps(0x0A) && crtc33_keeps(0x05);
        pc::port_out(0x3D5, kept);
    }
    if (rom_has_western() && read_register(0x3CE, 0x09) == 0) found = "paradise";
    else if (trident >= 2) found = "trident";
    else if (tseng) found = "tseng";
    else if (vesa_signature()) found = "vesa";
    EXPECT_EQ(found, c.detected);
}

INSTANTIATE_TEST_SUITE_P(Families, Probes, ::testing::ValuesIn(probe_cases),
                         [](const auto& case_info) { return std::string(case_info.param.adapter); });

TEST(AtiPort, TheExtendedRegistersReadBackThroughTheDataPort) {
    {
        testing_support::HeadlessPc machine("adapter=ati");
        uint16_t port = word_at(pc::segment_memory(0xC000), 0x10);
        pc::port_out16(port, 0x5AB0);  // register B0h := 5Ah in one word
        EXPECT_EQ(read_register(port, 0xB0), 0x5A);
        EXPECT_EQ(pc::port_in(port), 0xB0);
    }
    // A plain VGA decodes nothing there.
    testing_support::HeadlessPc vga("adapter=vga");
    pc::port_out16(pc::ati_extended_port, 0x5AB0);
    EXPECT_EQ(read_register(pc::ati_extended_port, 0xB0), 0xFF);
}

TEST(StateInformation, DescribesTheCurrentModeAndTheDisplay) {
    testing_support::HeadlessPc machine("adapter=vga");
    std::vector<uint8_t> state(64, 0xEE);
    ASSERT_EQ(bios_call(0x1B00, 0, 0, 0, state).al(), 0x1B);
    EXPECT_EQ(state[0x04], 3);
    EXPECT_EQ(word_at(state, 0x05), 80);
    EXPECT_EQ(state[0x25], 0x08);
    EXPECT_EQ(word_at(state, 0x02), 0xC000);  // the functionality table lies in the ROM
    EXPECT_EQ(pc::segment_memory(0xC000)[word_at(state, 0x00) + 2] & 0x08, 0x08);  // lists mode 13h
    set_mode(0x13);
    ASSERT_EQ(bios_call(0x1B00, 0, 0, 0, state).al(), 0x1B);
    EXPECT_EQ(state[0x04], 0x13);
    EXPECT_EQ(word_at(state, 0x27), 256);

    // Only BX 0 is a known call, and a buffer too small for the block is not written.
    EXPECT_NE(bios_call(0x1B00, 1, 0, 0, state).al(), 0x1B);
    std::vector<uint8_t> small(63, 0xEE);
    EXPECT_NE(bios_call(0x1B00, 0, 0, 0, small).al(), 0x1B);
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST(DisplayCombination, AVgaWithAColourOrAMonochromeMonitor) {
    {
        testing_support::HeadlessPc machine("adapter=tseng");
        auto r = bios_call(0x1A00);
        EXPECT_EQ(r.al(), 0x1A);
        EXPECT_EQ(r.bl(), 0x08);
    }
    testing_support::HeadlessPc mono("adapter=tseng,video=mono");
    EXPECT_EQ(bios_call(0x1A00).bl(), 0x07);
    EXPECT_EQ(pc::detect_display(), pc::DisplayType::vga);
}

TEST(VideoRom, IsAnOptionRomWhoseBytesDoNotChange) {
    testing_support::HeadlessPc machine("adapter=paradise");
    auto rom = pc::segment_memory(0xC000);
    ASSERT_EQ(rom.size(), 32u * 1024);
    EXPECT_EQ(rom[0], 0x55);
    EXPECT_EQ(rom[1], 0xAA);
    EXPECT_EQ(rom[2] * 512, 32 * 1024);
    uint8_t sum = 0;
    for (uint8_t b : rom) sum = static_cast<uint8_t>(sum + b);
    EXPECT_EQ(sum, 0);
    rom[0x7D] = 'X';
    EXPECT_EQ(pc::segment_memory(0xC000)[0x7D], 'W');
}

}  // namespace
