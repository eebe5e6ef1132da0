// The whole generated corpus on the emulated adapter: what the screen shows
// through the colour registers equals the GIF library's picture of each file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

#include "platform/hardware/video_memory.h"
#include "tests/support/headless_pc.h"
#include "tests/viewer/display_support.h"
#include "tests/viewer/gif_corpus.h"
#include "viewer/adapter_canvas.h"
#include "viewer/video_modes.h"

namespace {

struct Screenful {
    std::string picture;  // a standard corpus file's name
    const char* profile;
    uint16_t adapter_mode;
    bool fade;
};

// googletest finds this overload by argument lookup and uses it in failure reports; without it the
// parameter would be printed as raw bytes.
void PrintTo(const Screenful& s, std::ostream* os) { *os << s.picture << " on " << s.profile; }

// Two rows for each corpus picture: the VESA profile without the fade and the Tseng profile with
// it, so both adapter modes and both palette paths meet every picture.
std::vector<Screenful> screenfuls() {
    std::vector<Screenful> out;
    for (const std::string& picture : gif_test::standard_corpus_names()) {
        out.push_back({picture, "adapter=vesa,vesagran=4", lumarex::modes::vesa_800, false});
        out.push_back({picture, "adapter=tseng", lumarex::modes::tseng, true});
    }
    return out;
}

class AdapterCorpus : public testing::TestWithParam<Screenful> {};

TEST_P(AdapterCorpus, ScreenEqualsLibraryDecode) {
    const Screenful& s = GetParam();
    testing_support::HeadlessPc machine(s.profile);
    const gif_test::CorpusItem item = gif_test::standard_corpus_item(s.picture);
    const std::vector<uint8_t> gif = gif_test::build_gif(item.file);
    const auto [width, height] = gif_test::largest_image(item.file);
    lumarex::AdapterCanvas canvas(s.adapter_mode);
    EXPECT_EQ(lumarex::decode_gif_bytes(gif, canvas, {.fade = s.fade}), lumarex::GifOutcome::trailer);
    if (s.fade) {
        // A finished fade must have brought the current colours to their targets. Only the entries
        // in use are compared, three bytes each, so a count of 4 checks the first 12 bytes.
        const lumarex::Palette& palette = canvas.palette();
        const auto used = static_cast<std::ptrdiff_t>(palette.count) * 3;
        EXPECT_TRUE(std::equal(palette.current.begin(), palette.current.begin() + used, palette.target.begin()));
    }
    const display_test::Comparison seen = display_test::compare_with_library(gif, width, height);
    // The sizes are asserted first, and the pictures are then compared inside EXPECT_TRUE, so that
    // a mismatch does not print whole screens of values.
    ASSERT_EQ(seen.screen.size(), seen.expected.size());
    EXPECT_TRUE(seen.screen == seen.expected);
}

INSTANTIATE_TEST_SUITE_P(Corpus, AdapterCorpus, testing::ValuesIn(screenfuls()),
                         [](const testing::TestParamInfo<Screenful>& param_info) {
                             std::string name = param_info.param.picture + (param_info.param.fade ? "_tseng_fade" : "_vesa");
                             // googletest accepts only letters, digits and underscores in these
                             // names. The suffix added above keeps a picture's two rows distinct.
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

}  // namespace
