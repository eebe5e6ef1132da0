// Comments between the shell and an independent GIF library: what the shell
// writes the library reads, and what the library writes the shell shows.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include "shell/comments/gif_comment_show.h"
#include "shell/comments/gif_comment_write.h"
#include "shell/commands/picture_size.h"
#include "tests/support/file_contents.h"
#include "tests/shell/gif_fixtures.h"

using namespace gif_fixtures;
using testing_support::text_at;

namespace {

// Every comment extension the library finds, each as the joined bytes of its blocks.
std::vector<std::string> library_comments(const std::filesystem::path& file, int& images) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    // EXPECT and an early return are used because an ASSERT can't stand in a function that returns
    // a value.
    EXPECT_NE(gif, nullptr) << GifErrorString(error);
    std::vector<std::string> comments;
    images = 0;
    if (!gif) return comments;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    // A comment block starts a new string and continuation blocks are added to it, so 600 bytes
    // stored as 255, 255 and 90 come out as one entry. Any other extension resets current, which
    // keeps its own continuation blocks out of the last comment.
    auto collect = [&comments](int count, const ExtensionBlock* blocks) {
        std::string* current = nullptr;
        for (int k = 0; k < count; ++k) {
            const ExtensionBlock& b = blocks[k];
            if (b.Function == COMMENT_EXT_FUNC_CODE) {
                comments.emplace_back();
                current = &comments.back();
            } else if (b.Function != CONTINUE_EXT_FUNC_CODE) {
                current = nullptr;
            }
            if (current) current->append(reinterpret_cast<const char*>(b.Bytes), static_cast<size_t>(b.ByteCount));
        }
    };
    images = gif->ImageCount;
    // The library keeps extensions with the image they precede and those after the last image in
    // the file's own list. Reading them in this order gives the comments in file order.
    for (int k = 0; k < gif->ImageCount; ++k)
        collect(gif->SavedImages[k].ExtensionBlockCount, gif->SavedImages[k].ExtensionBlocks);
    collect(gif->ExtensionBlockCount, gif->ExtensionBlocks);
    DGifCloseFile(gif, &error);
    return comments;
}

TEST(GifLibrary, ReadsTheCommentTheShellWrites) {
    // One short sub-block, one exactly full, one byte over, and three sub-blocks.
    for (size_t length : {2, 255, 256, 600}) {
        testing_support::TempDir dir;
        dir.file("PIC.GIF", header("GIF87a") + image() + trailer);
        Session s(dir.path());
        std::string text = text_of_length(length);
        // Replaces two characters by two, so the length under test stays the same while a line end
        // is checked to pass through unchanged; no length may be below 2.
        text.replace(0, 2, "\r\n");
        ASSERT_TRUE(write_gif_comment(s.shell, "C:PIC.GIF", text));
        int images = 0;
        EXPECT_EQ(library_comments(dir.path() / "PIC.GIF", images), std::vector<std::string>{text}) << length;
        EXPECT_EQ(images, 1);
    }
}

// A 2x2 picture with a comment before its image, written by the library.
void write_with_library(const std::filesystem::path& file, const std::string& comment) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    // Asks for the GIF89a signature, which comment extensions belong to. It must come before the
    // screen descriptor, because that call writes the signature.
    EGifSetGifVersion(gif, true);
    ASSERT_EQ(EGifPutScreenDesc(gif, 2, 2, 1, 0, map), GIF_OK);
    ASSERT_EQ(EGifPutComment(gif, comment.c_str()), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, 2, 2, false, nullptr), GIF_OK);
    GifPixelType row[2] = {0, 1};
    for (int y = 0; y < 2; ++y) ASSERT_EQ(EGifPutLine(gif, row, 2), GIF_OK);
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
}

TEST(GifLibrary, TheShellShowsAndCopiesTheLibrarysComment) {
    testing_support::TempDir dir;
    // 19 + 400 = 419 bytes, more than one sub-block holds, so the shell has to join 255 and 164
    // bytes without showing the count between them.
    const std::string comment = "Taken at the lake\r\n" + text_of_length(400);
    write_with_library(dir.path() / "LAKE.GIF", comment);
    Session s(dir.path());
    EXPECT_EQ(copy_gif_comment(s.shell, "C:LAKE.GIF", true), 1);
    EXPECT_EQ(text_at(1, 1, 17), "Taken at the lake");
    EXPECT_EQ(text_at(1, 2, 400), text_of_length(400));
    s.shell.target_name = "C:LAKE.TXT";
    EXPECT_EQ(copy_gif_comment(s.shell, "C:LAKE.GIF", false), 1);
    EXPECT_EQ(testing_support::file_contents(dir.path() / "LAKE.TXT"), comment);

    PictureSize size;
    EXPECT_TRUE(gif_dimensions(s.shell, "C:LAKE.GIF", &size));
    EXPECT_EQ(size.width, 2);
    EXPECT_EQ(size.height, 2);

    // A new comment added by the shell: the library sees both.
    ASSERT_TRUE(write_gif_comment(s.shell, "C:LAKE.GIF", "second"));
    int images = 0;
    // The library's comment precedes the image and the shell's follows it, hence this order.
    EXPECT_EQ(library_comments(dir.path() / "LAKE.GIF", images), (std::vector<std::string>{comment, "second"}));
}

}  // namespace
