// Inputs the fuzzer once broke the decoder with, and its seed corpus: each
// decodes to a clean end (the sanitizer build checks the memory accesses).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/viewer/gif_corpus.h"
#include "tests/viewer/recording_canvas.h"

namespace {

using testing_support::file_bytes;

std::vector<std::filesystem::path> files_in(const char* relative) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PICTRA_SOURCE_DIR) / relative))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

TEST(GifFuzzRegression, FormerCrashesEndCleanly) {
    const auto files = files_in("tests/fuzz/gif_regressions");
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        gif_test::RecordingCanvas canvas(64, 64);
        const lumarex::GifOutcome outcome = lumarex::decode_gif_bytes(file_bytes(path), canvas);
        EXPECT_NE(outcome, lumarex::GifOutcome::key_pressed) << path;
        EXPECT_TRUE(canvas.rows_had_image_width) << path;
    }
}

// The committed seeds are what the generator makes today, and each shows its picture.
TEST(GifFuzzRegression, SeedCorpusMatchesTheGenerator) {
    for (const gif_test::CorpusItem& item : gif_test::seed_corpus()) {
        const auto path = std::filesystem::path(PICTRA_SOURCE_DIR) / "tests/fuzz/gif_corpus" / (item.name + ".gif");
        const std::vector<uint8_t> bytes = gif_test::build_gif(item.file);
        EXPECT_EQ(file_bytes(path), bytes) << path;
        gif_test::RecordingCanvas canvas(item.file.screen_width, item.file.screen_height);
        EXPECT_EQ(lumarex::decode_gif_bytes(bytes, canvas), lumarex::GifOutcome::trailer) << item.name;
        EXPECT_FALSE(canvas.rows.empty()) << item.name;
    }
}

}  // namespace
