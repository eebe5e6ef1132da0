// Every adapter family, with its own bank registers, shows exactly the picture
// the GIF library decodes, rows that cross a bank's end included.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/bios/video_bios.h"
#include "tests/support/headless_pc.h"
#include "tests/viewer/display_support.h"
#include "tests/viewer/gif_corpus.h"
#include "viewer/adapter_canvas.h"
#include "viewer/video_modes.h"

namespace {

// Decodes generated GIF pictures onto emulated display cards and compares the screen with a
// reference decode, then checks the row tables that spread a picture over memory banks. A case
// gives the machine profile, the mode asked for, the picture's size and the mode expected on the
// screen; one parameterised test runs them all. The row table tests need no picture: they fill a
// VideoState and read entries whose bank and offset can be worked out by hand. In each test the
// machine is created first, because the canvas and the table code work on it.
struct BankCase {
    std::string name;
    std::string profile;
    uint16_t adapter_mode;
    int width;
    int height;
    // Can differ from adapter_mode: on the trident profile a 320x200 picture ends in vga, while
    // one of 321x200 stays in trident.
    uint16_t shown_mode;
};

void PrintTo(const BankCase& c, std::ostream* os) { *os << c.name; }

std::vector<uint8_t> picture_gif(int width, int height) {
    gif_test::GifFile file;
    file.screen_width = static_cast<uint16_t>(width);
    file.screen_height = static_cast<uint16_t>(height);
    file.global_table = gif_test::random_palette(256, 7);
    file.images.push_back(gif_test::make_image(width, height, gif_test::photo_pixels(width, height, 256, 11), 8));
    return gif_test::build_gif(file);
}

class BankTest : public testing::TestWithParam<BankCase> {};

TEST_P(BankTest, ScreenEqualsLibraryDecode) {
    const BankCase& c = GetParam();
    testing_support::HeadlessPc machine(c.profile);
    const std::vector<uint8_t> gif = picture_gif(c.width, c.height);

    lumarex::AdapterCanvas canvas(c.adapter_mode);
    EXPECT_EQ(lumarex::decode_gif_bytes(gif, canvas), lumarex::GifOutcome::trailer);
    EXPECT_EQ(pc::current_video_mode(), c.shown_mode);

    const display_test::Comparison seen = display_test::compare_with_library(gif, c.width, c.height);
    const lumarex::ScreenSize screen = lumarex::screen_size(c.shown_mode);
    // A picture larger than the screen is compared only over the part that fits: 900x650 in the
    // 800x600 mode is checked over 800x600.
    EXPECT_EQ(seen.width, std::min(c.width, screen.width));
    EXPECT_EQ(seen.height, std::min(c.height, screen.height));
    // Fatal, because the loop below indexes both buffers with the same i.
    ASSERT_EQ(seen.screen.size(), seen.expected.size());
    // The size itself stands for "no difference". The loop stops at the first mismatch, so a wrong
    // picture gives one message instead of one for each byte.
    size_t first_wrong = seen.screen.size();
    for (size_t i = 0; i < seen.screen.size() && first_wrong == seen.screen.size(); ++i)
        if (seen.screen[i] != seen.expected[i]) first_wrong = i;
    // The index counts colour bytes, three to a pixel. At width 640, byte 1923 is pixel 641, which
    // is row 1, column 1.
    EXPECT_EQ(first_wrong, seen.screen.size())
        << "first wrong pixel at row " << first_wrong / 3 / static_cast<size_t>(seen.width) << " column "
        << first_wrong / 3 % static_cast<size_t>(seen.width);
}

using namespace lumarex::modes;

// The names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Families, BankTest,
    testing::Values(BankCase{"paradise", "adapter=paradise", paradise, 640, 480, paradise},
                    BankCase{"trident", "adapter=trident", trident, 640, 480, trident},
                    BankCase{"tseng", "adapter=tseng", tseng, 640, 480, tseng},
                    BankCase{"ati", "adapter=ati", ati, 640, 480, ati},
                    BankCase{"vesa_granularity_64", "adapter=vesa,vesagran=64", vesa_640, 640, 480, vesa_640},
                    BankCase{"vesa_granularity_4", "adapter=vesa,vesagran=4", vesa_640, 640, 480, vesa_640},
                    BankCase{"vesa_window_16", "adapter=vesa,vesagran=4,vesawin=16", vesa_640, 640, 480, vesa_640},
                    BankCase{"vesa_800", "adapter=vesa", vesa_800, 800, 600, vesa_800},
                    BankCase{"vesa_800_granularity_4", "adapter=vesa,vesagran=4", vesa_800, 800, 600, vesa_800},
                    BankCase{"vesa_800_narrowed", "adapter=vesa", vesa_800, 700, 500, vesa_640},
                    BankCase{"vesa_800_tall_stays", "adapter=vesa", vesa_800, 640, 600, vesa_800},
                    BankCase{"vesa_800_larger_picture", "adapter=vesa", vesa_800, 900, 650, vesa_800},
                    BankCase{"vesa640_large_picture", "adapter=vesa640", vesa_640, 800, 600, vesa_640},
                    BankCase{"paradise_wide_picture", "adapter=paradise", paradise, 700, 500, paradise},
                    BankCase{"just_over_320", "adapter=trident", trident, 321, 200, trident},
                    BankCase{"exactly_320", "adapter=trident", trident, 320, 200, vga}),
    [](const testing::TestParamInfo<BankCase>& param_info) { return param_info.param.name; });

TEST(RowTable, RowsAtPitch640CrossIntoTheNextBank) {
    testing_support::HeadlessPc machine("adapter=paradise");
    lumarex::VideoState state;
    state.adapter_mode = paradise;
    lumarex::build_row_table(state, 480);
    // 102 * 640 = 65280 leaves 256 bytes in the 64 KB bank for a row of 640, so this row carries
    // the crossing flag.
    EXPECT_EQ(lumarex::row_offset(state.row_table[102]), 65280);
    EXPECT_EQ(lumarex::row_bank(state.row_table[102]), 0);
    EXPECT_NE(state.row_table[102] & lumarex::row_crossing, 0u);
    // 103 * 640 = 65920, which is 384 bytes into bank 1.
    EXPECT_EQ(lumarex::row_offset(state.row_table[103]), 384);
    EXPECT_EQ(lumarex::row_bank(state.row_table[103]), 1);
    EXPECT_EQ(state.row_table[103] & lumarex::row_crossing, 0u);
    // 306560 / 65536 rounds down to bank 4.
    EXPECT_EQ(lumarex::row_bank(state.row_table[479]), 479 * 640 / 65536);
}

TEST(RowTable, VesaWindowSmallerThan64KbCountsBanksInWindows) {
    testing_support::HeadlessPc machine("adapter=vesa,vesagran=4,vesawin=16");
    lumarex::VideoState state;
    state.adapter_mode = vesa_640;
    lumarex::set_video_mode(state, vesa_640);
    lumarex::vesa_setup(state, 480);
    // The expected rows below hold only for these two values, which come from the machine profile.
    EXPECT_EQ(state.window_granularity_kb, 4);
    EXPECT_EQ(state.window_size_kb, 16);
    // 16384 / 640 = 25.6: row 25 runs over the first window's end.
    EXPECT_NE(state.row_table[25] & lumarex::row_crossing, 0u);
    EXPECT_EQ(lumarex::row_offset(state.row_table[25]), 25 * 640);
    // Banks count whole 16 KB windows, not 4 KB granules: row 26 starts at 16640, so bank 1 with
    // offset 256.
    EXPECT_EQ(lumarex::row_bank(state.row_table[26]), 1);
    EXPECT_EQ(lumarex::row_offset(state.row_table[26]), 26 * 640 - 16384);
}

}  // namespace
