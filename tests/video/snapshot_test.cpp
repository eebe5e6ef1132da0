// The PNG snapshot of the graphics screen, read back with libpng, shows video
// memory through the colour registers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/host/png_snapshot.h"
#include "tests/support/file_contents.h"
#include "tests/support/png_file.h"
#include "video_fixture.h"

namespace {

using namespace video_test;

// The snapshots as the viewer takes them: it installs their writer before it boots.
struct ViewerSnapshots : ::testing::Environment {
    void SetUp() override { pc::install_png_snapshots(); }
};
[[maybe_unused]] const auto* const viewer_snapshots =
    ::testing::AddGlobalTestEnvironment(std::make_unique<ViewerSnapshots>().release());

using testing_support::PngPicture;
using testing_support::read_png;

void set_colour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::port_out(0x3C8, index);
    pc::port_out(0x3C9, r);
    pc::port_out(0x3C9, g);
    pc::port_out(0x3C9, b);
}

// The pattern: four colours in stripes, with one odd pixel.
uint8_t pattern(int x, int y) {
    if (x == 5 && y == 7) return 3;
    return static_cast<uint8_t>((x / 4 + y / 2) % 3);
}

// What the colour registers 0-3 are set to, and what an 8-bit monitor shows for
// them: each 6-bit value v as (v << 2) | (v >> 4).
const uint8_t six_bit[4][3] = {{0, 0, 0}, {63, 32, 1}, {16, 48, 62}, {21, 42, 63}};
const uint8_t eight_bit[4][3] = {{0, 0, 0}, {255, 130, 4}, {65, 195, 251}, {85, 170, 255}};

void draw_pattern() {
    for (uint8_t i = 0; i < 4; ++i) set_colour(i, six_bit[i][0], six_bit[i][1], six_bit[i][2]);
    const auto& g = pc::screen_geometry();
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            size_t at = static_cast<size_t>(y * g.pitch + x);
            if (at / 65536 != pc::window_base() / 65536) bios_call(0x4F05, 0, 0, static_cast<uint16_t>(at / 65536));
            window()[at % 65536] = pattern(x, y);
        }
}

void expect_pattern(const PngPicture& p, int width, int height) {
    ASSERT_EQ(p.width, width);
    ASSERT_EQ(p.height, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* px = &p.rgb[static_cast<size_t>((y * width + x) * 3)];
            const uint8_t* want = eight_bit[pattern(x, y)];
            if ((px[0] != want[0] || px[1] != want[1] || px[2] != want[2]) && ++wrong < 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(Snapshot, LeavingAGraphicsModeWritesTheScreen) {
    testing_support::TempDir dir;
    auto file = dir.path() / "screen.png";
    testing_support::HeadlessPc machine("adapter=vga,snapshot=" + file.string());
    set_mode(0x13);
    draw_pattern();
    EXPECT_FALSE(std::filesystem::exists(file));
    set_mode(3);
    auto picture = read_png(file);
    ASSERT_TRUE(picture);
    expect_pattern(*picture, 320, 200);
}

TEST(Snapshot, EndingInAGraphicsModeWritesTheScreen) {
    testing_support::TempDir dir;
    auto file = dir.path() / "end.png";
    {
        testing_support::HeadlessPc machine("adapter=vesa,snapshot=" + file.string());
        set_mode(0x103);
        draw_pattern();
    }
    auto picture = read_png(file);
    ASSERT_TRUE(picture);
    expect_pattern(*picture, 800, 600);
}

TEST(Snapshot, NoneWithoutAGraphicsMode) {
    testing_support::TempDir dir;
    auto file = dir.path() / "none.png";
    {
        testing_support::HeadlessPc machine("adapter=vga,snapshot=" + file.string());
        set_mode(3);
        EXPECT_FALSE(pc::write_screen_snapshot(file.string()));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Snapshot, AFileThatCannotBeWrittenIsReported) {
    testing_support::HeadlessPc machine("adapter=vga");
    set_mode(0x13);
    testing_support::TempDir dir;
    EXPECT_FALSE(pc::write_screen_snapshot((dir.path() / "missing" / "x.png").string()));
    EXPECT_FALSE(pc::write_png_rgb((dir.path() / "y.png").string(), 2, 2, std::vector<uint8_t>(11)));
}

// A snapshot path that leads to a device which takes no byte: the failure is
// reported, and the path is left alone. It is reached through a link of the
// test's own, so that a writer that removed what it could not write would
// remove the link and never the machine's device.
TEST(Snapshot, AFullDeviceIsReportedAndNotRemoved) {
    namespace fs = std::filesystem;
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    testing_support::TempDir dir;
    const fs::path link = dir.path() / "full.png";
    fs::create_symlink("/dev/full", link);
    EXPECT_FALSE(pc::write_png_rgb(link.string(), 64, 64, std::vector<uint8_t>(64 * 64 * 3, 0x55)));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// The zlib level class a PNG's first image data chunk was compressed with:
// 0 for the fastest level, 2 for the library's default.
std::optional<int> compression_class(const std::vector<uint8_t>& png) {
    size_t at = 8;  // the signature
    while (at + 12 <= png.size()) {
        const size_t length = (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) | (size_t{png[at + 2]} << 8) | png[at + 3];
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (type == "IDAT" && length >= 2 && at + 10 <= png.size()) return png[at + 9] >> 6;
        at += 12 + length;
    }
    return std::nullopt;
}

// Snapshots are written at the fastest level, and read back exactly: grainy
// and flat pictures, and sizes whose rows are no multiple of anything.
TEST(Snapshot, WrittenFastAndReadBackPixelForPixel) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool grainy;
    };
    const Case cases[] = {{"one pixel", 1, 1, true}, {"3x2", 3, 2, true}, {"grainy 800x600", 800, 600, true},
                          {"flat 640x480", 640, 480, false}};
    testing_support::TempDir dir;
    uint32_t state = 7;
    for (const Case& c : cases) {
        std::vector<uint8_t> rgb(static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 3);
        for (size_t i = 0; i < rgb.size(); ++i) {
            state = state * 1103515245u + 12345u;
            rgb[i] = c.grainy ? static_cast<uint8_t>(state >> 16) : static_cast<uint8_t>((i / 3 / 97) * 40);
        }
        const auto file = dir.path() / "picture.png";
        ASSERT_TRUE(pc::write_png_rgb(file.string(), c.width, c.height, rgb)) << c.name;
        EXPECT_EQ(compression_class(testing_support::file_bytes(file)), 0) << c.name;
        const std::optional<PngPicture> back = read_png(file);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->width, c.width) << c.name;
        EXPECT_EQ(back->height, c.height) << c.name;
        EXPECT_TRUE(back->rgb == rgb) << c.name;
    }
}

TEST(DacScaling, SixBitsToEight) {
    EXPECT_EQ(pc::dac_to_8bit(0), 0);
    EXPECT_EQ(pc::dac_to_8bit(63), 255);
    EXPECT_EQ(pc::dac_to_8bit(32), 130);
    for (int c = 1; c < 64; ++c) EXPECT_GT(pc::dac_to_8bit(static_cast<uint8_t>(c)), pc::dac_to_8bit(static_cast<uint8_t>(c - 1)));
}

}  // namespace
