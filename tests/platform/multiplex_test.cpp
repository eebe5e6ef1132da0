/*
 * Checks what the multiplex interrupt and the BIOS equipment word tell a program about Windows,
 * CD-ROM drives and diskettes, with a profile and with the defaults.
 */
#include "platform/bios/multiplex.h"

#include <gtest/gtest.h>

#include "tests/support/headless_pc.h"

namespace {

TEST(Multiplex, AnswersFromTheProfile) {
    testing_support::HeadlessPc machine("windows=on,cdrom=F,diskettes=2");
    pc::Regs r;
    r.ax = 0x160A;
    pc::int2f(r);
    EXPECT_EQ(r.ax, 0);
    r = pc::Regs{};
    r.ax = 0x1500;
    pc::int2f(r);
    EXPECT_EQ(r.al(), 0xFF);
    EXPECT_EQ(r.bx, 1);
    // Drives count from A = 0, so F is 5.
    EXPECT_EQ(r.cx, 5);
    uint8_t letters[26] = {};
    EXPECT_EQ(pc::int2f_cdrom_letters(letters), 1);
    EXPECT_EQ(letters[0], 5);
    // Bit 0 says there are diskettes, bits 6 and 7 hold their number less one: two give 0x41.
    EXPECT_EQ(pc::bios_equipment_word() & 0xC1, 0x41);
}

TEST(Multiplex, DefaultsSayNoWindowsNoCdromOneDiskette) {
    testing_support::HeadlessPc machine;
    pc::Regs r;
    r.ax = 0x160A;
    pc::int2f(r);
    EXPECT_EQ(r.ax, 0x160A);
    r = pc::Regs{};
    r.ax = 0x1500;
    pc::int2f(r);
    EXPECT_EQ(r.bx, 0);
    EXPECT_NE(r.al(), 0xFF);
    uint8_t letters[26] = {};
    EXPECT_EQ(pc::int2f_cdrom_letters(letters), 0);
    EXPECT_EQ(pc::bios_equipment_word() & 0xC1, 0x01);
}

}  // namespace
