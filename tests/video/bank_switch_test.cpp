// Each family's bank switch, programmed register by register as a viewer does,
// moves the A000h window to that 64 KB of video memory; a sequence that is wrong
// for the chip moves it elsewhere (or not at all), as on the card.
#include <gtest/gtest.h>

#include <functional>

#include "video_fixture.h"

namespace {

using namespace video_test;

// Switches banks through ports or BIOS calls, writes through the A000h window and checks where the
// bytes lie in the whole of video memory. Each select function turns a 64 KB bank number into one
// family's sequence, and the tables pair these with a profile and a mode for the parameterised
// tests. A test builds its own machine, sets the mode and only then selects a bank, since a mode
// set puts the window back at 0.
constexpr size_t bank_bytes = 65536;

// A word write carries the register index in its low byte and the value in its high byte. 05h in
// register 0Fh unlocks register 09h, so it goes first. Register 09h counts 4 KB steps: bank 3
// gives 30h, and 30h * 4096 is 3 * 65536.
void paradise_select(unsigned bank) {
    pc::port_out16(0x3CE, 0x050F);
    pc::port_out16(0x3CE, static_cast<uint16_t>((((bank * 16) & 0xFF) << 8) | 0x09));
}

// The read of sequencer register 0Bh matters though its value is dropped: it puts the chip in the
// mode where 0Eh moves the window. There bit 1 of the bank is inverted, so bank 5 goes in as 7 and
// bank 3 as 1.
void trident_select(unsigned bank) {
    uint8_t gc06 = read_register(0x3CE, 0x06);
    write_register(0x3CE, 0x06, static_cast<uint8_t>(gc06 | 0x04));
    read_register(0x3C4, 0x0B);
    write_register(0x3C4, 0x0E, static_cast<uint8_t>(bank ^ 2));
}

uint16_t ati_port() { return word_at(pc::segment_memory(0xC000), 0x10); }

// The bank lies in bits 1 to 4 of register B2h. The mask E1h keeps the other bits, and the bank
// goes in doubled: bank 5 becomes 0Ah.
void ati_select(unsigned bank) {
    uint16_t port = ati_port();
    uint8_t b2 = read_register(port, 0xB2);
    uint8_t value = static_cast<uint8_t>((b2 & 0xE1) | (bank * 2));
    pc::port_out16(port, static_cast<uint16_t>(value << 8 | 0xB2));
}

// The writes to 3BFh and 3D8h are the key and must come before the bank. Port 3CDh holds the write
// bank in its low nibble and the read bank in its high one; bank 3 gives 33h, so reads and writes
// meet the same memory.
void tseng_select(unsigned bank) {
    pc::port_out(0x3BF, 0x03);
    pc::port_out16(0x3D8, 0x00A0);
    pc::port_out16(0x3CD, static_cast<uint16_t>(((bank & 0x0F) * 16) | bank));
}

// The window data of mode 101h, as a viewer reads it.
struct VesaWindowData {
    uint16_t granularity_kb, size_kb;
};

// Asks about mode 101h even when 103h is set; the profile used with 103h gives both modes the same
// window.
VesaWindowData vesa_window_data() {
    std::vector<uint8_t> info(256);
    EXPECT_EQ(bios_call(0x4F01, 0, 0x101, 0, info).ax, 0x004F);
    return {word_at(info, 4), word_at(info, 6)};
}

// The BIOS counts window positions in granularity units. With a 64 KB window and 4 KB units the
// factor is 16, so bank 5 becomes position 80; with 64 KB units it is 1.
void vesa_select(unsigned bank) {
    auto w = vesa_window_data();
    auto r = bios_call(0x4F05, 0, 0, static_cast<uint16_t>(bank * (w.size_kb / w.granularity_kb)));
    EXPECT_EQ(r.ax, 0x004F);
}

struct Family {
    const char* name;
    const char* profile;
    uint16_t mode;
    std::function<void(unsigned)> select;
};

const Family families[] = {
    {"paradise", "adapter=paradise", 0x5F, paradise_select},
    {"trident", "adapter=trident", 0x5D, trident_select},
    {"tseng", "adapter=tseng", 0x2E, tseng_select},
    {"ati", "adapter=ati", 0x62, ati_select},
    {"vesa_64k", "adapter=vesa,vesagran=64", 0x101, vesa_select},
    {"vesa_4k", "adapter=vesa,vesagran=4", 0x101, vesa_select},
    {"vesa_800x600_4k", "adapter=vesa,vesagran=4", 0x103, vesa_select},
    {"vesa640", "adapter=vesa640", 0x101, vesa_select},
};

class BankSwitch : public ::testing::TestWithParam<Family> {};

TEST_P(BankSwitch, TheWindowShowsTheSelectedBank) {
    const auto& f = GetParam();
    testing_support::HeadlessPc machine(f.profile);
    set_mode(f.mode);
    // Bank 0 comes after others so that going back to it is tested too, and 15 is the last 64 KB
    // of the 1 MB.
    const unsigned banks[] = {1, 3, 4, 7, 0, 15};
    for (unsigned b : banks) {
        f.select(b);
        auto w = window();
        ASSERT_EQ(w.size(), bank_bytes);
        w[0] = static_cast<uint8_t>(0x10 + b);
        w[bank_bytes - 1] = static_cast<uint8_t>(0x80 + b);
    }
    // Read video memory directly: every bank kept what was written through the
    // window while it was selected.
    auto memory = pc::video_memory();
    for (unsigned b : banks) {
        EXPECT_EQ(memory[b * bank_bytes], 0x10 + b) << "bank " << b;
        EXPECT_EQ(memory[b * bank_bytes + bank_bytes - 1], 0x80 + b) << "bank " << b;
    }
    // And the window reads back what the selected bank holds.
    f.select(3);
    EXPECT_EQ(window()[0], 0x13);
}

// Rows drawn as the viewer draws them: a row that runs over the end of its bank
// is split, its rest going to the start of the next bank.
TEST_P(BankSwitch, APictureAcrossBankBoundariesLandsRowByRow) {
    const auto& f = GetParam();
    testing_support::HeadlessPc machine(f.profile);
    set_mode(f.mode);
    const auto& g = pc::screen_geometry();
    ASSERT_TRUE(g.graphics);
    // x * 7 alone repeats every 256 columns in a byte; the x >> 8 term makes pixels 0 and 256 of a
    // row differ.
    auto pixel = [](int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13 + (x >> 8)); };
    std::vector<uint8_t> row(static_cast<size_t>(g.width));
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) row[static_cast<size_t>(x)] = pixel(x, y);
        size_t start = static_cast<size_t>(y) * static_cast<size_t>(g.pitch);
        unsigned bank = static_cast<unsigned>(start / bank_bytes);
        size_t offset = start % bank_bytes;
        // The part of the row that still fits in this bank. With a pitch of 800, row 81 starts at
        // 64800, so 736 bytes go here and 64 to the next bank.
        size_t first = std::min(row.size(), bank_bytes - offset);
        f.select(bank);
        std::copy_n(row.begin(), first, window().begin() + static_cast<std::ptrdiff_t>(offset));
        if (first < row.size()) {
            f.select(bank + 1);
            std::copy(row.begin() + static_cast<std::ptrdiff_t>(first), row.end(), window().begin());
        }
    }
    auto memory = pc::video_memory();
    // Counts every wrong pixel but names only the first four, to keep a failure readable.
    int wrong = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (memory[static_cast<size_t>(y * g.pitch + x)] != pixel(x, y) && ++wrong < 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0);
    if (g.pitch == 640) {
        // Row 102 starts at 65280 in bank 0 and ends in bank 1.
        EXPECT_EQ(memory[102 * 640 + 255], pixel(255, 102));
        EXPECT_EQ(memory[102 * 640 + 256], pixel(256, 102));
    }
}

INSTANTIATE_TEST_SUITE_P(Families, BankSwitch, ::testing::ValuesIn(families),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// A sequence that is wrong for the chip, and where its write then lands.
struct WrongSequence {
    const char* name;
    const char* profile;
    uint16_t mode;
    std::function<void(unsigned)> select;
    size_t lands_at;  // byte of video memory window[0] is, after select(5)
};

// The expected places follow from bank 5. A Paradise value not multiplied by 16 lands at 5 * 4 KB,
// a Trident value not inverted at bank 5 ^ 2 = 7, and an ATI value not shifted at bank 2, as bits
// 1 to 4 of 05h hold 2. Where the window does not move, the byte lands at 0.
const WrongSequence wrong_sequences[] = {
    {"paradise_without_unlock", "adapter=paradise", 0x5F,
     [](unsigned b) { pc::port_out16(0x3CE, static_cast<uint16_t>((b * 16) << 8 | 0x09)); }, 0},
    {"paradise_bank_not_in_4k_units", "adapter=paradise", 0x5F,
     [](unsigned b) {
         pc::port_out16(0x3CE, 0x050F);
         pc::port_out16(0x3CE, static_cast<uint16_t>(b << 8 | 0x09));
     },
     5 * 4096},
    {"trident_without_new_mode", "adapter=trident", 0x5D,
     [](unsigned b) { write_register(0x3C4, 0x0E, static_cast<uint8_t>(b ^ 2)); }, 0},
    {"trident_old_mode_again", "adapter=trident", 0x5D,
     [](unsigned b) {
         read_register(0x3C4, 0x0B);
         write_register(0x3C4, 0x0B, 0);
         write_register(0x3C4, 0x0E, static_cast<uint8_t>(b ^ 2));
     },
     0},
    {"trident_without_inverting_bit_1", "adapter=trident", 0x5D,
     [](unsigned b) {
         read_register(0x3C4, 0x0B);
         write_register(0x3C4, 0x0E, static_cast<uint8_t>(b));
     },
     7 * bank_bytes},
    {"tseng_read_bank_only", "adapter=tseng", 0x2E,
     [](unsigned b) { pc::port_out(0x3CD, static_cast<uint8_t>(b << 4)); }, 0},
    {"ati_bank_not_shifted", "adapter=ati", 0x62,
     [](unsigned b) { pc::port_out16(ati_port(), static_cast<uint16_t>(b << 8 | 0xB2)); }, 2 * bank_bytes},
    {"ati_wrong_register", "adapter=ati", 0x62,
     [](unsigned b) { pc::port_out16(ati_port(), static_cast<uint16_t>((b * 2) << 8 | 0xB3)); }, 0},
    {"vesa_4k_position_as_bank", "adapter=vesa,vesagran=4", 0x101,
     [](unsigned b) { bios_call(0x4F05, 0, 0, static_cast<uint16_t>(b)); }, 5 * 4096},
    {"vesa_window_b", "adapter=vesa", 0x101, [](unsigned b) { bios_call(0x4F05, 1, 0, static_cast<uint16_t>(b)); },
     0},
    {"vga_has_no_banks", "adapter=vga", 0x13, tseng_select, 0},
    {"tseng_sequence_on_a_paradise", "adapter=paradise", 0x5F, tseng_select, 0},
};

class WrongBankSwitch : public ::testing::TestWithParam<WrongSequence> {};

TEST_P(WrongBankSwitch, ShowsAnotherPartOfVideoMemory) {
    const auto& c = GetParam();
    testing_support::HeadlessPc machine(c.profile);
    set_mode(c.mode);
    c.select(5);
    window()[0] = 0xA5;
    auto memory = pc::video_memory();
    EXPECT_EQ(memory[c.lands_at], 0xA5);
    // The mode set cleared memory, so a 0 here shows that the write did not reach bank 5 as well.
    EXPECT_EQ(memory[5 * bank_bytes], 0);  // not where bank 5 lies
}

INSTANTIATE_TEST_SUITE_P(Families, WrongBankSwitch, ::testing::ValuesIn(wrong_sequences),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(ParadiseBanks, AModeSetLocksTheBankRegistersAgain) {
    testing_support::HeadlessPc machine("adapter=paradise");
    set_mode(0x5F);
    paradise_select(2);
    EXPECT_EQ(pc::window_base(), 2 * bank_bytes);
    set_mode(0x5F);
    EXPECT_EQ(pc::window_base(), 0u);
    // 20h would select bank 2 if register 09h were still unlocked, so a base of 0 shows the lock.
    pc::port_out16(0x3CE, 0x2009);
    EXPECT_EQ(pc::window_base(), 0u);
}

TEST(ParadiseBanks, AWindowPastTheEndOfMemoryWrapsToItsStart) {
    testing_support::HeadlessPc machine("adapter=paradise");
    set_mode(0x5F);
    pc::port_out16(0x3CE, 0x050F);
    pc::port_out16(0x3CE, 0xFF09);  // 1020 KB: the last 4 KB, then the first 60 KB
    window()[0] = 1;
    // 1020 KB plus 4096 is exactly 1 MB, so this byte comes out at address 0.
    window()[4096] = 2;
    auto memory = pc::video_memory();
    EXPECT_EQ(memory[pc::video_memory_bytes - 4096], 1);
    EXPECT_EQ(memory[0], 2);
}

TEST(TsengBanks, TheWordWriteLeavesItsHighByteInTheGraphicsIndex) {
    testing_support::HeadlessPc machine("adapter=tseng");
    set_mode(0x2E);
    // Sets an index other than 0, so that the high byte 00h of the later word write to 3CDh, which
    // falls on port 3CEh, shows up as a change.
    pc::port_out(0x3CE, 0x05);
    tseng_select(3);
    EXPECT_EQ(pc::port_in(0x3CE), 0x00);
    EXPECT_EQ(pc::port_in(0x3CD), 0x33);
}

}  // namespace
