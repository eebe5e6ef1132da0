/*
 * Calls the expanded memory interface through int67 with register values, as a DOS program would,
 * and checks both the status in AH and the bytes seen in the page frame. A handle from allocate
 * owns logical pages; map places one of them in one of the four physical pages, and page gives the
 * address where it then shows. Each test has its own machine, so handles and free pages start
 * afresh.
 */
#include "platform/bios/ems.h"

#include <gtest/gtest.h>

#include "tests/support/headless_pc.h"

namespace {

pc::Regs ems(uint8_t ah, uint8_t al = 0, uint16_t bx = 0, uint16_t dx = 0) {
    pc::Regs r;
    r.set_ah(ah);
    r.set_al(al);
    r.bx = bx;
    r.dx = dx;
    pc::int67(r);
    return r;
}

uint16_t allocate(uint16_t pages) {
    auto r = ems(0x43, 0, pages);
    EXPECT_EQ(r.ah(), 0);
    return r.dx;
}

void map(uint16_t handle, uint8_t physical, uint16_t logical) {
    EXPECT_EQ(ems(0x44, physical, logical, handle).ah(), 0) << "map " << logical << " at " << int(physical);
}

// The pointer belongs to the physical place, not the logical page: after another map the same
// address shows other data.
uint8_t* page(int physical) { return pc::segment_memory(pc::ems_frame_segment).data() + physical * pc::ems_page_bytes; }

class Ems : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine{"emspages=16"};
};

TEST_F(Ems, StatusFrameAndCounts) {
    EXPECT_TRUE(pc::ems_device_present());
    EXPECT_EQ(ems(0x40).ah(), 0);
    auto r = ems(0x41);
    EXPECT_EQ(r.ah(), 0);
    EXPECT_EQ(r.bx, 0xE000);
    EXPECT_EQ(pc::segment_memory(0xE000).size(), 65536u);
    EXPECT_TRUE(pc::segment_memory(0xA000).empty());
    r = ems(0x42);
    EXPECT_EQ(r.bx, 16);
    EXPECT_EQ(r.dx, 16);
    allocate(4);
    EXPECT_EQ(ems(0x42).bx, 12);
}

TEST_F(Ems, TheSamePageInTwoPhysicalPagesIsOneMemory) {
    uint16_t h = allocate(4);
    map(h, 0, 2);
    map(h, 3, 2);
    page(0)[100] = 0x5A;
    EXPECT_EQ(page(3)[100], 0x5A);
    page(3)[16383] = 0xA5;
    EXPECT_EQ(page(0)[16383], 0xA5);
}

TEST_F(Ems, DataSurvivesUnmappingAndRemapping) {
    uint16_t a = allocate(4), b = allocate(4);
    ASSERT_NE(a, b);
    for (uint8_t p = 0; p < 4; ++p) map(a, p, p);
    for (int p = 0; p < 4; ++p) page(p)[7] = static_cast<uint8_t>(0x10 + p);
    for (uint8_t p = 0; p < 4; ++p) map(b, p, p);
    EXPECT_NE(page(1)[7], 0x11);
    page(1)[7] = 0x99;
    EXPECT_EQ(ems(0x44, 2, 0xFFFF, a).ah(), 0);  // unmapped
    // The reversed order puts logical page 3, holding 0x13, at physical 0 and logical page 0,
    // holding 0x10, at physical 3.
    for (uint8_t p = 0; p < 4; ++p) map(a, p, static_cast<uint16_t>(3 - p));
    EXPECT_EQ(page(0)[7], 0x13);
    EXPECT_EQ(page(3)[7], 0x10);
    map(b, 0, 1);
    EXPECT_EQ(page(0)[7], 0x99);
}

TEST_F(Ems, FailuresAndFree) {
    auto r = ems(0x43, 0, 17);
    EXPECT_EQ(r.ah(), 0x87);  // more than there are
    uint16_t h = allocate(10);
    // Of the 16 pages 10 are taken and 6 are free, so 7 fits the total but not the remainder.
    r = ems(0x43, 0, 7);
    EXPECT_EQ(r.ah(), 0x88);  // more than are free
    // Ten pages are numbered 0 to 9, so logical page 10 is out of range.
    EXPECT_EQ(ems(0x44, 0, 10, h).ah(), 0x8A);
    EXPECT_EQ(ems(0x44, 0, 0, 200).ah(), 0x83);
    map(h, 1, 9);
    page(1)[0] = 1;
    EXPECT_EQ(ems(0x45, 0, 0, h).ah(), 0);
    EXPECT_EQ(ems(0x45, 0, 0, h).ah(), 0x83);
    EXPECT_EQ(ems(0x44, 0, 0, h).ah(), 0x83);
    EXPECT_EQ(ems(0x42).bx, 16);
    uint16_t again = allocate(16);
    EXPECT_NE(again, 0);
}

TEST(EmsOff, NoDeviceAndEveryCallFails) {
    testing_support::HeadlessPc machine("ems=off");
    EXPECT_FALSE(pc::ems_device_present());
    EXPECT_NE(ems(0x40).ah(), 0);
    EXPECT_NE(ems(0x43, 0, 1).ah(), 0);
    EXPECT_TRUE(pc::segment_memory(0xE000).empty());
}

}  // namespace
