// The built viewer as a user runs it, with the machine's snapshot of the screen:
// the PNG it leaves shows, pixel for pixel over what the mode shows, the GIF
// library's picture of the same file. Pictures larger than the screen, with
// extensions and images behind them, show on every adapter exactly what the
// viewer showed of them before it stopped decoding rows no mode can show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/hardware/video_memory.h"
#include "tests/support/headless_pc.h"
#include "tests/support/png_file.h"
#include "tests/support/subprocess.h"
#include "tests/viewer/gif_corpus.h"
#include "tests/viewer/gif_reference.h"
#include "tests/viewer/recording_canvas.h"
#include "viewer/gif_decoder.h"

namespace {

namespace fs = std::filesystem;

// The snapshot the viewer leaves after showing gif on the adapter; nothing when
// it wrote none (the failure is reported). kept_mode: the adapter choice the
// settings file holds (decimal), or empty for the card the viewer detects.
std::optional<testing_support::PngPicture> viewer_snapshot(const std::vector<uint8_t>& gif, const std::string& adapter,
                                                           const std::string& kept_mode = "") {
    testing_support::TempDir dir;
    // The program directory of its own: the viewer keeps its settings there.
    const fs::path program = dir.path() / "lumarex";
    fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "lumarex", program);
    if (!kept_mode.empty()) dir.file("LUMAREX.CFG", kept_mode);
    const fs::path picture = dir.file("PICTURE.GIF", gif);
    const fs::path png = dir.path() / "screen.png";
    // A delay, so that nothing waits for a key; the virtual clock takes no time.
    const testing_support::ProcessResult ran = testing_support::run_without_terminal(
        program, {picture.string(), "1"}, "adapter=" + adapter + ",clock=virtual,snapshot=" + png.string());
    EXPECT_EQ(ran.status, 0) << ran.err;
    std::optional<testing_support::PngPicture> snapshot = testing_support::read_png(png);
    EXPECT_TRUE(snapshot) << "no snapshot was written";
    return snapshot;
}

// Pixels of the snapshot's part of the picture that differ from the library's
// picture of the file, as the DAC's six bits show it.
long differing_from_library(const testing_support::PngPicture& seen, const gif_test::GifFile& file) {
    const std::vector<uint8_t> gif = gif_test::build_gif(file);
    const auto [width, height] = gif_test::largest_image(file);
    const gif_test::ReferencePicture reference = gif_test::reference_picture(gif, width, height);
    EXPECT_TRUE(reference.ok) << reference.error;
    if (!reference.ok) return -1;
    const int shown_width = std::min(width, seen.width);
    const int shown_height = std::min(height, seen.height);
    long differing = 0;
    for (int y = 0; y < shown_height; ++y)
        for (int x = 0; x < shown_width * 3; ++x) {
            const uint8_t expected = pc::dac_to_8bit(static_cast<uint8_t>(reference.rgb[(static_cast<size_t>(y) * width * 3) + x] >> 2));
            if (seen.rgb[static_cast<size_t>(y) * seen.width * 3 + x] != expected) ++differing;
        }
    return differing;
}

std::string test_name(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

struct ViewerRun {
    std::string picture;  // a standard corpus file's name
    const char* adapter;
};

void PrintTo(const ViewerRun& r, std::ostream* os) { *os << r.picture << " on " << r.adapter; }

std::vector<ViewerRun> runs() {
    std::vector<ViewerRun> out;
    for (const std::string& picture : gif_test::standard_corpus_names()) {
        out.push_back({picture, "vesa"});
        out.push_back({picture, "vga"});
    }
    return out;
}

class ViewerSnapshot : public testing::TestWithParam<ViewerRun> {};

TEST_P(ViewerSnapshot, PngEqualsLibraryDecodeOverTheVisibleArea) {
    const ViewerRun& r = GetParam();
    const gif_test::CorpusItem item = gif_test::standard_corpus_item(r.picture);
    const std::optional<testing_support::PngPicture> seen = viewer_snapshot(gif_test::build_gif(item.file), r.adapter);
    ASSERT_TRUE(seen);
    EXPECT_EQ(differing_from_library(*seen, item.file), 0) << "on a " << seen->width << "x" << seen->height << " screen";
}

INSTANTIATE_TEST_SUITE_P(Corpus, ViewerSnapshot, testing::ValuesIn(runs()),
                         [](const testing::TestParamInfo<ViewerRun>& param) {
                             return test_name(param.param.picture + "_on_" + param.param.adapter);
                         });

// Pictures taller and wider than every mode's screen, each followed by a
// comment and a second image, so that what comes after the rows no screen
// shows must still be found and drawn.

// Each card with its mode kept in the settings: the ATI card is not detected.
struct Adapter {
    const char* profile;
    const char* kept_mode;
};
constexpr Adapter every_adapter[] = {{"vesa", "257"},    {"vesa640", "257"}, {"vga", "19"}, {"paradise", "95"},
                                     {"trident", "93"}, {"tseng", "46"},    {"ati", "98"}};

struct BeyondScreen {
    std::string name;
    gif_test::GifFile file;
    // The code stream's last bytes garbled: damage only in rows below every screen.
    bool damaged_below_screens = false;
};

gif_test::GifImage after_the_first(gif_test::GifImage image) {
    image.comments = {"behind the rows no screen shows", std::string(300, 'c')};
    image.has_control = true;
    image.delay = 1;
    return image;
}

// Each picture is made only by the case that shows it: they are megapixels each.
struct BeyondScreenRecipe {
    const char* name;
    bool damaged_below_screens;
    gif_test::GifFile (*make)();
};

constexpr BeyondScreenRecipe beyond_screen_recipes[] = {
    {"rows_then_a_smaller_image_over_them", false,
     [] {
         gif_test::GifFile file = gif_test::single_image(1000, 700, 256, 256, 8, 31);
         gif_test::GifImage second =
             after_the_first(gif_test::make_image(300, 120, gif_test::flat_pixels(300, 120, 16, 32), 4));
         second.local_table = gif_test::random_palette(16, 33);
         file.images.push_back(std::move(second));
         return file;
     }},
    {"interlaced_then_an_interlaced_tall_image", false,
     [] {
         gif_test::GifFile file = gif_test::single_image(900, 650, 64, 64, 6, 34, false);
         file.images[0].interlaced = true;
         gif_test::GifImage second =
             after_the_first(gif_test::make_image(260, 620, gif_test::photo_pixels(260, 620, 64, 35), 6));
         second.interlaced = true;
         file.images.push_back(std::move(second));
         return file;
     }},
    {"cleared_then_a_narrow_tall_image", false,
     [] {
         gif_test::GifFile file = gif_test::single_image(1000, 700, 32, 32, 5, 36, false);
         gif_test::GifImage second =
             after_the_first(gif_test::make_image(500, 900, gif_test::photo_pixels(500, 900, 32, 37), 5));
         second.disposal = 2;
         file.images.push_back(std::move(second));
         return file;
     }},
    {"damaged_below_every_screen", true,
     [] {
         gif_test::GifFile file = gif_test::single_image(1000, 700, 256, 256, 8, 38);
         file.images.push_back(
             after_the_first(gif_test::make_image(300, 120, gif_test::flat_pixels(300, 120, 256, 39), 8)));
         return file;
     }},
};

BeyondScreen beyond_screen_case(const BeyondScreenRecipe& recipe) {
    return {recipe.name, recipe.make(), recipe.damaged_below_screens};
}

std::vector<uint8_t> file_bytes_of(const BeyondScreen& c) {
    if (!c.damaged_below_screens) return gif_test::build_gif(c.file);
    gif_test::GifFile damaged = c.file;
    gif_test::GifImage& image = damaged.images[0];
    const std::vector<uint8_t> order = image.pixels;
    std::vector<uint8_t> codes = gif_test::lzw_encode(order, image.minimum_code_size);
    // The last 2% of a 700-row photograph's codes belong to its last rows.
    for (size_t i = codes.size() - codes.size() / 50; i < codes.size(); ++i) codes[i] ^= 0xA5;
    image.raw_data = std::move(codes);
    return gif_test::build_gif(damaged);
}

// 64-bit FNV-1a of the snapshot's size and pixels.
uint64_t picture_hash(const testing_support::PngPicture& p) {
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    for (int v : {p.width, p.height})
        for (int shift = 0; shift < 32; shift += 8) add(static_cast<uint8_t>(v >> shift));
    for (uint8_t b : p.rgb) add(b);
    return h;
}

// The snapshots the viewer left of these files before it passed over the data
// of rows no screen shows, one for each adapter in the order of every_adapter.
struct TodaysSnapshots {
    const char* name;
    uint64_t hashes[std::size(every_adapter)];
};
constexpr TodaysSnapshots todays_snapshots[] = {
    {"rows_then_a_smaller_image_over_them",
     {0x5a1149b0474e18ae, 0x5c73baa7f6bf4d3d, 0xdec06afb9c9b2301, 0x5c73baa7f6bf4d3d,
      0x5c73baa7f6bf4d3d, 0x5c73baa7f6bf4d3d, 0x5c73baa7f6bf4d3d}},
    {"interlaced_then_an_interlaced_tall_image",
     {0x7f2f9ef6b1bcd84c, 0x4beaa3a97dbcd0f0, 0xfacb9e8a6063359c, 0x4beaa3a97dbcd0f0,
      0x4beaa3a97dbcd0f0, 0x4beaa3a97dbcd0f0, 0x4beaa3a97dbcd0f0}},
    {"cleared_then_a_narrow_tall_image",
     {0x4f5e712612bf0050, 0xcfb84c81c05807c0, 0x25fe9de424b023fe, 0xcfb84c81c05807c0,
      0xcfb84c81c05807c0, 0xcfb84c81c05807c0, 0xcfb84c81c05807c0}},
    {"damaged_below_every_screen",
     {0x52e058a924af076f, 0x12f60892cad0c181, 0x81ad9be3433091b6, 0x12f60892cad0c181,
      0x12f60892cad0c181, 0x12f60892cad0c181, 0x12f60892cad0c181}},
};

// The damage of the damaged case is real and lies below the tallest screen:
// the 600 rows of the 800x600 mode decode as the undamaged picture, and the
// rows after them do not.
TEST(ViewerBeyondScreenPictures, DamageLiesOnlyBelowEveryScreen) {
    for (const BeyondScreenRecipe& recipe : beyond_screen_recipes) {
        if (!recipe.damaged_below_screens) continue;
        BeyondScreen c = beyond_screen_case(recipe);
        c.file.images.resize(1);  // nothing drawn over the damaged image
        const gif_test::GifImage& image = c.file.images[0];
        gif_test::RecordingCanvas canvas(image.width, image.height);
        canvas.log_rows = false;
        lumarex::decode_gif_bytes(file_bytes_of(c), canvas);
        const auto screen_end = static_cast<std::ptrdiff_t>(600) * image.width;
        EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.begin() + screen_end, canvas.screen.begin())) << c.name;
        EXPECT_FALSE(std::equal(image.pixels.begin() + screen_end, image.pixels.end(), canvas.screen.begin() + screen_end))
            << c.name;
    }
}

struct BeyondScreenRun {
    const BeyondScreenRecipe* picture;
    size_t adapter;  // index into every_adapter
};

void PrintTo(const BeyondScreenRun& r, std::ostream* os) {
    *os << r.picture->name << " on " << every_adapter[r.adapter].profile;
}

std::vector<BeyondScreenRun> beyond_screen_runs() {
    std::vector<BeyondScreenRun> out;
    for (const BeyondScreenRecipe& recipe : beyond_screen_recipes)
        for (size_t a = 0; a < std::size(every_adapter); ++a) out.push_back({&recipe, a});
    return out;
}

class ViewerBeyondScreen : public testing::TestWithParam<BeyondScreenRun> {};

TEST_P(ViewerBeyondScreen, SnapshotEqualsTodaysAndTheLibrary) {
    const BeyondScreenRun& r = GetParam();
    const BeyondScreen picture = beyond_screen_case(*r.picture);
    const std::optional<testing_support::PngPicture> seen = viewer_snapshot(file_bytes_of(picture), every_adapter[r.adapter].profile, every_adapter[r.adapter].kept_mode);
    ASSERT_TRUE(seen);
    // Smaller than the picture, so that rows beyond the screen exist.
    EXPECT_LT(seen->width, picture.file.images[0].width);
    EXPECT_LT(seen->height, picture.file.images[0].height);
    // A damaged file shows what its undamaged twin shows.
    EXPECT_EQ(differing_from_library(*seen, picture.file), 0) << "on a " << seen->width << "x" << seen->height << " screen";
    const auto today = std::find_if(std::begin(todays_snapshots), std::end(todays_snapshots),
                                    [&](const TodaysSnapshots& t) { return t.name == picture.name; });
    ASSERT_NE(today, std::end(todays_snapshots));
    EXPECT_EQ(picture_hash(*seen), today->hashes[r.adapter]) << std::hex << "0x" << picture_hash(*seen) << " "
                                                            << std::dec << seen->width << "x" << seen->height;
}

INSTANTIATE_TEST_SUITE_P(Pictures, ViewerBeyondScreen, testing::ValuesIn(beyond_screen_runs()),
                         [](const testing::TestParamInfo<BeyondScreenRun>& param) {
                             return test_name(std::string(param.param.picture->name) + "_on_" + every_adapter[param.param.adapter].profile);
                         });

}  // namespace
