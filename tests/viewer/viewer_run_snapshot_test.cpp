// The built viewer as a user runs it, with the machine's snapshot of the screen:
// the PNG it leaves shows, pixel for pixel over what the mode shows, the GIF
// library's picture of the same file.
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

namespace {

namespace fs = std::filesystem;

struct ViewerRun {
    gif_test::CorpusItem item;
    const char* adapter;
};

void PrintTo(const ViewerRun& r, std::ostream* os) { *os << r.item.name << " on " << r.adapter; }

std::vector<ViewerRun> runs() {
    std::vector<ViewerRun> out;
    for (gif_test::CorpusItem& item : gif_test::standard_corpus()) {
        out.push_back({item, "vesa"});
        out.push_back({std::move(item), "vga"});
    }
    return out;
}

class ViewerSnapshot : public testing::TestWithParam<ViewerRun> {
protected:
    testing_support::TempDir dir;
};

TEST_P(ViewerSnapshot, PngEqualsLibraryDecodeOverTheVisibleArea) {
    const ViewerRun& r = GetParam();
    // The program directory of its own: the viewer keeps its settings there.
    const fs::path program = dir.path() / "lumarex";
    fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "lumarex", program);
    const std::vector<uint8_t> gif = gif_test::build_gif(r.item.file);
    const fs::path picture = dir.file("PICTURE.GIF", gif);
    const fs::path png = dir.path() / "screen.png";

    // A delay, so that nothing waits for a key; the virtual clock takes no time.
    const testing_support::ProcessResult ran = testing_support::run_without_terminal(
        program, {picture.string(), "1"}, std::string("adapter=") + r.adapter + ",clock=virtual,snapshot=" + png.string());
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::optional<testing_support::PngPicture> snapshot = testing_support::read_png(png);
    ASSERT_TRUE(snapshot) << "no snapshot was written";
    const testing_support::PngPicture& seen = *snapshot;

    const auto [width, height] = gif_test::largest_image(r.item.file);
    const gif_test::ReferencePicture reference = gif_test::reference_picture(gif, width, height);
    ASSERT_TRUE(reference.ok) << reference.error;
    const int shown_width = std::min(width, seen.width);
    const int shown_height = std::min(height, seen.height);
    long differing = 0;
    for (int y = 0; y < shown_height; ++y)
        for (int x = 0; x < shown_width * 3; ++x) {
            const uint8_t expected = pc::dac_to_8bit(static_cast<uint8_t>(reference.rgb[(static_cast<size_t>(y) * width * 3) + x] >> 2));
            if (seen.rgb[static_cast<size_t>(y) * seen.width * 3 + x] != expected) ++differing;
        }
    EXPECT_EQ(differing, 0) << "of " << shown_width << "x" << shown_height << " pixels on a "
                            << seen.width << "x" << seen.height << " screen";
}

INSTANTIATE_TEST_SUITE_P(Corpus, ViewerSnapshot, testing::ValuesIn(runs()),
                         [](const testing::TestParamInfo<ViewerRun>& param) {
                             std::string name = param.param.item.name + "_on_" + param.param.adapter;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
