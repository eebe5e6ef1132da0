// A new comment written at the end of a picture: the bytes, the signature, the
// sub-blocks, pictures without a trailer, and failures at every step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "pictra/message_ids.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "shell/comments/gif_comment_scan.h"
#include "shell/comments/gif_comment_write.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/support/file_contents.h"
#include "tests/support/unprivileged_child.h"
#include "uilib/colors.h"

using namespace gif_fixtures;
using pc::dos::FileFault;
namespace fs = std::filesystem;

namespace {

// The extension takes the trailer's place right after the last block's 0x00:
// a second 0x00 there would be a record GIF readers refuse.
TEST(GifCommentWrite, TheTwoLetterExample) {
    testing_support::TempDir dir;
    const std::string before = header() + image() + trailer;  // ends 00 3B
    dir.file("PIC.GIF", before);
    Session s(dir.path());
    ASSERT_TRUE(write_gif_comment(s.shell, "C:PIC.GIF", "Hi"));
    // The substr drops only the old trailer. After it come the extension's 0x21 0xFE, a count of
    // 2, the bytes 0x48 0x69 for "Hi", the 0x00 that ends the sub-blocks and a new trailer, so the
    // picture grows by six bytes.
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"),
              before.substr(0, before.size() - 1) + bytes({0x21, 0xFE, 0x02, 0x48, 0x69, 0x00, 0x3B}));
    // Nothing else may remain in the directory: a work file made during the save has to be gone by
    // the time it returns.
    EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
}

TEST(GifCommentWrite, SplitsTheTextIntoSubBlocksOf255) {
    struct Case {
        size_t length;
        // The expected count bytes, in order. A count is one byte, so a sub-block holds at most
        // 255 characters, and the counts of a case add up to its length.
        std::vector<int> sizes;
    };
    // 510 must give two full sub-blocks and no third with a count of 0, since a count of 0 is
    // itself the terminator. 256 and 511 check that a single leftover byte gets a sub-block of its
    // own.
    const Case cases[] = {{1, {1}},   {254, {254}},          {255, {255}},
                          {256, {255, 1}}, {510, {255, 255}}, {511, {255, 255, 1}}};
    testing_support::TempDir dir;
    Session s(dir.path());
    const std::string before = header() + image() + trailer;
    for (const auto& c : cases) {
        // The picture is put back for each case; otherwise the next comment would join the one
        // already written and the comparison built from before would fail.
        dir.file("PIC.GIF", before);
        const std::string text = text_of_length(c.length);
        ASSERT_TRUE(write_gif_comment(s.shell, "C:PIC.GIF", text));
        std::string expected = before.substr(0, before.size() - 1) + bytes({0x21, 0xFE});
        // Walks through the text as the sub-blocks are laid out: for 511 bytes it goes 0, 255, 510
        // and ends at 511.
        size_t at = 0;
        for (int size : c.sizes) {
            expected += static_cast<char>(size);
            expected += text.substr(at, static_cast<size_t>(size));
            at += static_cast<size_t>(size);
        }
        expected += bytes({0x00, 0x3B});
        EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), expected) << c.length << " bytes";
    }
}

TEST(GifCommentWrite, AGif87aBecomesAGif89aWhoseCommentTheScanFinds) {
    testing_support::TempDir dir;
    const std::string before = header("GIF87a") + image() + trailer;
    dir.file("OLD.GIF", before);
    Session s(dir.path());
    ASSERT_TRUE(write_gif_comment(s.shell, "C:OLD.GIF", "ABC"));
    const std::string after = testing_support::file_contents(dir.path() / "OLD.GIF");
    EXPECT_EQ(after.substr(0, 6), "GIF89a");
    // Seven bytes are left out of the comparison: the six of the signature, checked above, and the
    // trailer, whose place the extension has taken.
    EXPECT_EQ(after.substr(6, before.size() - 7), before.substr(6, before.size() - 7));

    auto picture = pc::dos::File::open("C:OLD.GIF", "rb");
    ASSERT_EQ(read_signature(s.shell, picture), "GIF89a");
    // Counted from zero, 0x21 stands at before.size() - 1 and 0xFE at before.size(), so the scan's
    // answer is the offset of the first sub-block's count byte, not of the extension's start.
    EXPECT_EQ(find_gif_comment(picture), before.size() + 1);  // in the old trailer's place
}

// A last byte other than the trailer may be image data: it is kept. The
// extension always follows a 0x00 or 0xFF, as the scan wants.
TEST(GifCommentWrite, PicturesWithoutTrailerKeepEveryByte) {
    struct Case {
        const char* what;
        std::string before;
        std::string kept;  // the bytes before the new extension
    };
    const std::string h = header();
    // An image cut short: a descriptor for one pixel, the code size 2, then a sub-block of two
    // bytes without the 0x00 that should close it. Its last byte is 1, so the save has to add a
    // 0x00 before the extension.
    const std::string data = h + bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1});
    // A trailer is dropped only if it lies beyond the six signature bytes, which is why "GIF89;"
    // keeps its last byte. If what then remains ends in neither 0x00 nor 0xFF, a 0x00 is added:
    // after 0x31 it stands where the trailer was.
    const Case cases[] = {
        {"ends inside image data", data, data + bytes({0x00})},
        {"ends with the image's terminator", data + bytes({0}), data + bytes({0})},
        {"ends with 0xFF", data + bytes({0xFF}), data + bytes({0xFF})},
        {"the signature alone", "GIF87a", "GIF89a" + bytes({0})},
        {"a trailer after the colour table's 0xFF", h + trailer, h},
        {"a trailer after another byte", "GIF89a" + bytes({1, 0, 1, 0, 0, 0, 0x31, 0x3B}),
         "GIF89a" + bytes({1, 0, 1, 0, 0, 0, 0x31, 0})},
        {"a trailer right after the signature", "GIF89a" + trailer, "GIF89a" + bytes({0})},
        {"the signature ending in the trailer", "GIF89;", "GIF89;" + bytes({0})},
    };
    testing_support::TempDir dir;
    Session s(dir.path());
    for (const auto& c : cases) {
        dir.file("PIC.GIF", c.before);
        ASSERT_TRUE(write_gif_comment(s.shell, "C:PIC.GIF", "Hi")) << c.what;
        std::string kept = c.kept;
        // Five characters and not six, because the sixth byte is part of what is tested: in
        // "GIF89;" it must stay a semicolon.
        kept.replace(0, 5, "GIF89");
        EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), kept + bytes({0x21, 0xFE, 2, 'H', 'i', 0, 0x3B})) << c.what;
        auto picture = pc::dos::File::open("C:PIC.GIF", "rb");
        read_signature(s.shell, picture);
        // The extension starts at kept.size() and its two leading bytes come before the count. For
        // the signature alone, kept is 7 bytes long and the scan must answer 9.
        EXPECT_EQ(find_gif_comment(picture), kept.size() + 2) << c.what;
    }
}

// The notice of a failed write, as the other file errors look: yellow on black,
// the file and the system's reason, message 15, a key.
struct SeenNotice {
    // Stays false unless the scripted check runs, which needs a wait for a key; the tests read it
    // as "the user was told".
    bool shown = false;
    std::string line, reason, prompt;
    uint8_t attribute = 0;
};

// Has to be called before the save, which takes its keys from this script. The check keeps a
// reference to seen, so seen must live until the save has returned; the space then ends the
// notice's wait.
void watch_for_notice(Session& s, SeenNotice& seen) {
    s.input()
        .check([&seen] {
            seen.shown = true;
            seen.line = testing_support::row_text(11);
            seen.reason = testing_support::row_text(12);
            seen.prompt = testing_support::row_text(13);
            size_t at = seen.line.find("Error");
            // find counts from 0 and the screen's columns from 1, hence the + 1. Without the word
            // the attribute is 0, so no cell is read at a meaningless column.
            seen.attribute = at == std::string::npos ? 0 : testing_support::attr_at(static_cast<int>(at) + 1, 11);
        })
        .key(' ');
}

std::string trimmed(const std::string& row) {
    // Strips the blanks around the notice and its 0xDB frame blocks. A row of nothing else gives
    // an empty string, and b is not used then.
    size_t a = row.find_first_not_of(" \xDB");
    size_t b = row.find_last_not_of(" \xDB");
    return a == std::string::npos ? "" : row.substr(a, b - a + 1);
}

TEST(GifCommentWrite, RefusalsLeaveThePictureAndSayWhy) {
    struct Case {
        const char* what;
        std::string file;  // "" for none
        std::string line;
        std::string reason;
    };
    const Case cases[] = {
        {"no such picture", "", "Error opening GONE.GIF", "No such file or directory"},
        {"not a GIF", "\x89PNG\r\n\x1a\n....", "Error writing PIC.GIF", "Not a GIF file"},
        {"shorter than a signature", "GIF", "Error writing PIC.GIF", "Not a GIF file"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        if (!c.file.empty()) dir.file("PIC.GIF", c.file);
        Session s(dir.path());
        SeenNotice seen;
        watch_for_notice(s, seen);
        EXPECT_FALSE(write_gif_comment(s.shell, c.file.empty() ? "C:GONE.GIF" : "C:PIC.GIF", "Hi")) << c.what;
        ASSERT_TRUE(seen.shown) << c.what;
        EXPECT_EQ(trimmed(seen.line), c.line);
        EXPECT_EQ(trimmed(seen.reason), c.reason);
        EXPECT_EQ(trimmed(seen.prompt), get_message(msg::press_any_key));
        EXPECT_EQ(seen.attribute, color::attribute(color::yellow, color::black));
        if (!c.file.empty()) { EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), c.file) << c.what; }
        // For the missing picture the directory must still be empty: a refused save may not create
        // the file it failed to open.
        EXPECT_EQ(testing_support::file_names_in(dir.path()).size(), c.file.empty() ? 0u : 1u) << c.what;
    }
}

TEST(GifCommentWrite, AReadOnlyPictureStaysUnchanged) {
    testing_support::TempDir dir;
    const std::string before = header() + image() + trailer;
    dir.file("PIC.GIF", before);
    fs::permissions(dir.path() / "PIC.GIF", fs::perms(0444));
    // Root may write any file: the save runs as an ordinary user.
    const std::optional<std::string> failures = testing_support::run_unprivileged([&] {
        Session s(dir.path());
        SeenNotice seen;
        watch_for_notice(s, seen);
        // Findings are gathered as text and handed back, so the checks themselves are made outside
        // the unprivileged run. An empty string means that nothing was wrong.
        std::string out;
        if (write_gif_comment(s.shell, "C:PIC.GIF", "Hi")) out += "the save reported success; ";
        if (!seen.shown) out += "no notice was shown; ";
        return out;
    });
    ASSERT_TRUE(failures) << "the unprivileged run did not end normally";
    EXPECT_EQ(*failures, "");
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), before);
}

// A fault at each write, rename, close, flush and open for writing that the save makes:
// either the fault fell where nothing depends on it and the save is whole, or the
// user is told and the picture is byte for byte as before, with no file left over.
TEST(GifCommentWrite, AFailureAtAnyStepLeavesThePictureIntact) {
    const std::string before = header() + image() + trailer;
    const std::string text = text_of_length(600);
    // The result of an undisturbed save, taken in a scope of its own so that its directory and
    // session are gone before the loop. Saves that succeed below are compared with it.
    std::string after;
    {
        testing_support::TempDir dir;
        dir.file("PIC.GIF", before);
        Session s(dir.path());
        ASSERT_TRUE(write_gif_comment(s.shell, "C:PIC.GIF", text));
        after = testing_support::file_contents(dir.path() / "PIC.GIF");
    }
    for (FileFault kind :
         {FileFault::open_for_writing, FileFault::write, FileFault::rename, FileFault::close, FileFault::flush}) {
        int failures = 0;
        // n picks which call of that kind fails. If the save makes fewer than n such calls, the
        // fault is not met and the save has to come out whole.
        for (int n = 1; n <= 10; ++n) {
            testing_support::TempDir dir;
            dir.file("PIC.GIF", before);
            Session s(dir.path());
            SeenNotice seen;
            watch_for_notice(s, seen);
            // Armed after the picture and the session are made, and cleared before the picture is
            // read back, so the fault counts only what the save does.
            pc::dos::inject_file_fault(kind, n, ENOSPC);
            bool saved = write_gif_comment(s.shell, "C:PIC.GIF", text);
            pc::dos::clear_file_faults();
            const std::string now = testing_support::file_contents(dir.path() / "PIC.GIF");
            SCOPED_TRACE("fault kind " + std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(n));
            // The return value and the notice must agree: a failure without a notice is as wrong
            // as a notice after success.
            EXPECT_EQ(saved, !seen.shown);
            if (seen.shown) {
                ++failures;
                EXPECT_EQ(now, before);
                EXPECT_TRUE(trimmed(seen.line) == "Error writing PIC.GIF" || trimmed(seen.line) == "Error opening PIC.GIF")
                    << seen.line;
                EXPECT_EQ(trimmed(seen.reason), "No space left on device");
            } else {
                EXPECT_EQ(now, after);
            }
            EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
        }
        // Without this the loop would also pass if the fault were never met, with every round
        // ending in the success branch.
        EXPECT_GT(failures, 0) << "fault kind " << static_cast<int>(kind) << " never reached the save";
    }
}

}  // namespace
