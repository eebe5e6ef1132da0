// The converters as the shell starts them: by their DOS program names, with DOS
// paths the shell built, drawing into the shell's own text screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_programs.h"
#include "tests/support/headless_pc.h"
#include "tests/viewer/gif_corpus.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> interlaced_gif(int width, int height) {
    gif_test::GifFile file = gif_test::single_image(width, height, 256, 256, 8, 4);
    file.images[0].interlaced = true;
    return gif_test::build_gif(file);
}

TEST(ConvertersUnderTheShell, DosPathsAndTheProgressInTheShellsScreen) {
    testing_support::TempDir pictures;
    const fs::path gif = pictures.file("PHOTO.GIF", interlaced_gif(320, 200));
    // The machine's program is the built shell, so the DOS program names lead to
    // the built converters beside it.
    testing_support::HeadlessPc machine("", pictures.path(), fs::path(PICTRA_PROGRAM_DIR) / "pictra");
    const std::optional<std::string> dos_gif = pc::dos::dos_path(gif.string());
    ASSERT_TRUE(dos_gif.has_value());
    const std::string dos_jpg = dos_gif->substr(0, dos_gif->rfind('.')) + ".JPG";
    const std::string dos_back = dos_gif->substr(0, dos_gif->rfind('.')) + ".TMP";

    draw_box(16, 10, 62, 14, color::raised, color::light_gray, 1);
    auto packed = pc::dos::exec_program("PACKOR.TSK", {"PACKOR.TSK", *dos_gif, dos_jpg});
    ASSERT_EQ(packed.error, 0);
    EXPECT_EQ(packed.status, 0);
    EXPECT_TRUE(fs::exists(pictures.path() / "PHOTO.JPG"));
    // The interlaced load is a pass of its own: the last lines the converter drew
    // are in the shell's cells, centred in its box.
    EXPECT_EQ(testing_support::text_at(35, 12, 9), "Progress:");
    EXPECT_NE(testing_support::row_text(13).find("Pass 2/2:"), std::string::npos) << testing_support::row_text(13);

    auto unpacked = pc::dos::exec_program("UNPACKOR.TSK", {"UNPACKOR.TSK", "-gif", dos_jpg, dos_back});
    ASSERT_EQ(unpacked.error, 0);
    EXPECT_EQ(unpacked.status, 0);
    EXPECT_TRUE(fs::exists(pictures.path() / "PHOTO.TMP"));
    EXPECT_GT(fs::file_size(pictures.path() / "PHOTO.TMP"), 1000u);
}

}  // namespace
