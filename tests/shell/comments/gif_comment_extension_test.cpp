// The comment extension the E command edits: read without changing the picture,
// and replaced by a save in one step, with the bytes the shell has always made
// of taking the comment out and writing the new one at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "shell/comments/comment_store.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/gif_comment_scan.h"
#include "shell/comments/gif_comment_write.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/support/file_contents.h"

using namespace gif_fixtures;
using pc::dos::FileFault;
namespace fs = std::filesystem;

namespace {

// Opens the picture and reads its comment as the E command does.
std::optional<GifCommentExtension> read_comment(Session& s, const std::string& path) {
    // Opened for reading alone, so this helper cannot change the picture the later checks compare
    // byte for byte.
    auto picture = pc::dos::File::open(path, "rb");
    if (read_signature(s.shell, picture) != "GIF89a") return std::nullopt;
    // The position is that of the first size byte, two past the 0x21 of the extension. A real
    // comment can therefore never be at 0, which leaves 0 free to mean that none was found.
    const uint64_t position = find_gif_comment(picture);
    if (position == 0) return std::nullopt;
    return read_gif_comment_extension(picture, position);
}

// Built from the whole range and not from a C string, so a 0x00 or a byte from 0x80 up in the
// comment stays in the compared text.
std::string text_of(const GifCommentExtension& e) { return std::string(e.text.begin(), e.text.end()); }

TEST(GifCommentExtension, TheEditExampleLeavesThePictureAloneUntilTheSave) {
    testing_support::TempDir dir;
    const std::string h = header(), i = image();
    const std::string original = h + bytes({0x21, 0xFE, 3, 'A', 'B', 'C', 0}) + i + trailer;
    dir.file("PIC.GIF", original);
    Session s(dir.path());
    const auto found = read_comment(s, "C:PIC.GIF");
    ASSERT_TRUE(found);
    EXPECT_EQ(text_of(*found), "ABC");
    // start is the offset of the 0x21 itself and end is one past the 0x00 terminator. With the
    // 19-byte header the seven bytes 21 FE 03 41 42 43 00 give start 19 and end 26.
    EXPECT_EQ(found->start, h.size());
    EXPECT_EQ(found->end, h.size() + 7);
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), original);
    EXPECT_EQ(current_gif_comment_extension("C:PIC.GIF")->text, found->text);

    // found holds offsets into the file as it was read, so the save has to come while the picture
    // still has those bytes. The text is the same as before, yet the file changes: the extension
    // moves from before the image to just before the 0x3B trailer.
    ASSERT_TRUE(replace_gif_comment(s.shell, "C:PIC.GIF", *found, "ABC"));
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"),
              h + i + bytes({0x21, 0xFE, 3, 'A', 'B', 'C', 0, 0x3B}));
    EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
}

// The save gives what writing the comment into the picture without the old
// extension gives, whatever the extension's place.
TEST(GifCommentExtension, ReadsEverySubBlockAndTheSaveDropsOnlyThatExtension) {
    struct Case {
        const char* what;
        std::string original;
        // For a file that ends inside its comment this is the bare header, without a trailer.
        std::string remaining;  // the picture without the extension
        std::string text;
    };
    const std::string h = header(), i = image();
    const std::string later = comment_extension("later");
    // The literal "AB\x80" "C" is split because C is a hex digit and would otherwise be taken into
    // the escape. The 700-character comment needs at least three sub-blocks, since one size byte
    // reaches no further than 255.
    const Case cases[] = {
        {"second sub-block starting 0x80", h + bytes({0x21, 0xFE, 2, 'A', 'B', 2, 0x80, 'C', 0}) + i + trailer,
         h + i + trailer, "AB\x80" "C"},
        {"a later comment stays", h + comment_extension("first") + i + later + trailer, h + i + later + trailer,
         "first"},
        {"a rejected comment before it stays", h + bytes({0x21, 0xFE, 1, 0x90, 0}) + comment_extension("real") + trailer,
         h + bytes({0x21, 0xFE, 1, 0x90, 0}) + trailer, "real"},
        {"ends inside the comment", h + bytes({0x21, 0xFE, 5, 'A', 'B'}), h, "AB"},
        {"ends before the terminator", h + bytes({0x21, 0xFE, 2, 'A', 'B'}), h, "AB"},
        {"a long comment", h + comment_extension(text_of_length(700)) + i + trailer, h + i + trailer,
         text_of_length(700)},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        dir.file("PIC.GIF", c.original);
        // REF.GIF goes through the plain write of a new comment, so the expected bytes are made by
        // write_gif_comment and need not be spelled out, even for the two files that stop short.
        dir.file("REF.GIF", c.remaining);
        Session s(dir.path());
        const auto found = read_comment(s, "C:PIC.GIF");
        ASSERT_TRUE(found) << c.what;
        EXPECT_EQ(text_of(*found), c.text) << c.what;
        ASSERT_TRUE(replace_gif_comment(s.shell, "C:PIC.GIF", *found, "New")) << c.what;
        ASSERT_TRUE(write_gif_comment(s.shell, "C:REF.GIF", "New")) << c.what;
        EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"),
                  testing_support::file_contents(dir.path() / "REF.GIF"))
            << c.what;
    }
}

TEST(GifCommentExtension, ACommentLargerThanTheStoreIsReadWhole) {
    testing_support::TempDir dir;
    // 70000 characters take at least 275 sub-blocks of up to 255 bytes, and the length no longer
    // fits in 16 bits.
    const std::string text = text_of_length(70000);
    const std::string original = header() + comment_extension(text) + image() + trailer;
    dir.file("PIC.GIF", original);
    Session s(dir.path());
    const auto found = read_comment(s, "C:PIC.GIF");
    ASSERT_TRUE(found);
    EXPECT_EQ(text_of(*found), text);
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), original);
}

TEST(GifCommentExtension, AFailedSaveAtAnyStepLeavesThePictureWhole) {
    const std::string original = header() + comment_extension(text_of_length(300)) + image() + trailer;
    const std::string saved = header() + image() + comment_extension("New") + trailer;
    for (FileFault kind : {FileFault::open_for_writing, FileFault::write, FileFault::rename, FileFault::close}) {
        int failures = 0;
        // n picks which call of this kind fails. Once n is past the number of such calls the save
        // makes, nothing fails and the round must end with the saved picture, so both outcomes are
        // accepted here.
        for (int n = 1; n <= 10; ++n) {
            testing_support::TempDir dir;
            dir.file("PIC.GIF", original);
            Session s(dir.path());
            const auto found = read_comment(s, "C:PIC.GIF");
            ASSERT_TRUE(found);
            bool noticed = false;
            std::string line;
            // The check runs when the save waits for a key, which it does for an error notice; the
            // space then dismisses it. In a round without a fault neither is used and noticed
            // stays false.
            s.input()
                .check([&] {
                    noticed = true;
                    line = testing_support::row_text(11);
                })
                .key(' ');
            // Set after the picture has been read, so the fault hits the save and not the reading
            // before it.
            pc::dos::inject_file_fault(kind, n, EIO);
            const bool written = replace_gif_comment(s.shell, "C:PIC.GIF", *found, "New");
            // A fault whose call was not reached would still be waiting and could hit the next
            // round's file calls.
            pc::dos::clear_file_faults();
            SCOPED_TRACE("fault kind " + std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(n));
            // A failure must be both returned and shown: false without a notice, or a notice with
            // true, fails the test.
            EXPECT_EQ(written, !noticed);
            if (noticed) {
                ++failures;
                EXPECT_NE(line.find("Error "), std::string::npos) << line;
                EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), original);
            } else {
                EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), saved);
            }
            // Checked after failures too, so a new file the save had begun must be gone as well.
            EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
        }
        // Without this a fault kind the save never meets would pass all ten rounds as plain
        // successful saves.
        EXPECT_GT(failures, 0) << "fault kind " << static_cast<int>(kind) << " never reached the save";
    }
}

}  // namespace
