// Taking a comment out of a picture for the editor, and putting the backup back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "shell/comment_store.h"
#include "shell/file_backup.h"
#include "shell/gif_comment.h"
#include "shell/gif_comment_take_out.h"
#include "tests/support/file_contents.h"
#include "tests/shell/gif_fixtures.h"

using namespace gif_fixtures;
using pc::dos::FileFault;
namespace fs = std::filesystem;

namespace {

// Opens the picture and runs the scan as the E command does before taking out.
bool take_out(Session& s, const std::string& path) {
    auto picture = pc::dos::File::open(path, "rb");
    // The signature is read before the scan runs on the same open file, and a picture that is not
    // GIF89a stops here. A scan result of 0 means no comment was found: offset 0 belongs to the
    // signature, so it can't be a comment's place.
    if (read_signature(s.shell, picture) != "GIF89a") return false;
    uint32_t position = find_gif_comment(picture);
    if (position == 0) return false;
    return take_out_gif_comment(s.shell, picture, path, position);
}

// Taking out and saving again moves the comment. It starts between the colour table and the image,
// and write_gif_comment puts it after the image, in front of the trailer. The same text saved
// again therefore does not give back the original bytes; those are in IMAGE.TMP.
TEST(GifCommentTakeOut, TheEditExampleBeforeTheEditorAndAfterSaving) {
    testing_support::TempDir dir;
    const std::string h = header(), i = image();
    const std::string original = h + bytes({0x21, 0xFE, 3, 'A', 'B', 'C', 0}) + i + trailer;
    dir.file("PIC.GIF", original);
    Session s(dir.path());
    ASSERT_TRUE(take_out(s, "C:PIC.GIF"));
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), h + i + trailer);
    EXPECT_EQ(comment_store_text(s.shell), "ABC");
    EXPECT_EQ(testing_support::file_contents(s.program_directory() / "IMAGE.TMP"), original);
    EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
    // The rebuilt file was made beside the picture.
    EXPECT_EQ(s.shell.target_name.rfind("C:", 0), 0u) << s.shell.target_name;
    // A name with a drive but no backslash is relative to the current directory of C:, which is
    // where the picture lies.
    EXPECT_EQ(s.shell.target_name.find('\\'), std::string::npos) << s.shell.target_name;

    ASSERT_TRUE(write_gif_comment(s.shell, "C:PIC.GIF", "ABC"));
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), h + i + bytes({0x21, 0xFE, 3, 'A', 'B', 'C', 0, 0x3B}));
}

TEST(GifCommentTakeOut, LeavingWithoutSavingPutsThePictureBackByteForByte) {
    testing_support::TempDir dir;
    // 700 characters make three sub-blocks, 255 + 255 + 190. The store must receive them joined,
    // without the size bytes between them.
    const std::string original = header() + comment_extension(text_of_length(700)) + image() + trailer;
    dir.file("PIC.GIF", original);
    Session s(dir.path());
    ASSERT_TRUE(take_out(s, "C:PIC.GIF"));
    // If the take-out had changed nothing, the comparison after the restore would pass without
    // proving anything.
    ASSERT_NE(testing_support::file_contents(dir.path() / "PIC.GIF"), original);
    EXPECT_EQ(comment_store_text(s.shell), text_of_length(700));
    ASSERT_TRUE(restore_file_backup(s.shell, "C:PIC.GIF"));
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), original);
    EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
}

TEST(GifCommentTakeOut, TakesEverySubBlockButOnlyTheFirstAcceptedComment) {
    struct Case {
        const char* what;
        std::string original;
        std::string remaining;
        std::string text;
    };
    const std::string h = header(), i = image();
    const std::string later = comment_extension("later");
    // A first sub-block starting with 0x90 gets its comment rejected, while 0x80 at the start of a
    // second sub-block is plain text. In the two cut-off cases the size bytes promise more than
    // the file holds: 5 is announced, "AB" follows, and "AB" is what the store gets. Those
    // originals have no trailer, and none is added. "AB\x80" and "C" are separate literals because
    // C is a hex digit and would join the escape.
    const Case cases[] = {
        {"second sub-block starting 0x80", h + bytes({0x21, 0xFE, 2, 'A', 'B', 2, 0x80, 'C', 0}) + i + trailer,
         h + i + trailer, "AB\x80" "C"},
        {"a later comment stays", h + comment_extension("first") + i + later + trailer, h + i + later + trailer,
         "first"},
        {"a rejected comment before it stays", h + bytes({0x21, 0xFE, 1, 0x90, 0}) + comment_extension("real") + trailer,
         h + bytes({0x21, 0xFE, 1, 0x90, 0}) + trailer, "real"},
        {"ends inside the comment", h + bytes({0x21, 0xFE, 5, 'A', 'B'}), h, "AB"},
        {"ends before the terminator", h + bytes({0x21, 0xFE, 2, 'A', 'B'}), h, "AB"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir dir;
        dir.file("PIC.GIF", c.original);
        Session s(dir.path());
        ASSERT_TRUE(take_out(s, "C:PIC.GIF")) << c.what;
        EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), c.remaining) << c.what;
        EXPECT_EQ(comment_store_text(s.shell), c.text) << c.what;
    }
}

TEST(GifCommentTakeOut, ACommentLargerThanTheStoreIsCutToIt) {
    testing_support::TempDir dir;
    // 70000 characters make 274 full sub-blocks and one of 130. The cut applies to the store
    // alone: the whole extension still leaves the picture, and the backup still holds the full
    // text.
    const std::string text = text_of_length(70000);
    const std::string original = header() + comment_extension(text) + image() + trailer;
    dir.file("PIC.GIF", original);
    Session s(dir.path());
    ASSERT_TRUE(take_out(s, "C:PIC.GIF"));
    EXPECT_EQ(comment_store_text(s.shell), text.substr(0, comment_store_capacity));
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), header() + image() + trailer);
    EXPECT_EQ(testing_support::file_contents(s.program_directory() / "IMAGE.TMP"), original);
}

TEST(GifCommentTakeOut, AFailureAtAnyStepLeavesThePictureIntactAndNoBackup) {
    const std::string original = header() + comment_extension(text_of_length(300)) + image() + trailer;
    const std::string without = header() + image() + trailer;
    // For each kind of file operation, the fault is set on its first to tenth call in turn. Once n
    // exceeds the calls the take-out makes, nothing fails and the run must end as a normal
    // take-out.
    for (FileFault kind : {FileFault::open_for_writing, FileFault::write, FileFault::rename, FileFault::close}) {
        int failures = 0;
        for (int n = 1; n <= 10; ++n) {
            testing_support::TempDir dir;
            dir.file("PIC.GIF", original);
            Session s(dir.path());
            bool noticed = false;
            std::string line;
            // The script is queued before the take-out because the notice waits for a key. Row 11
            // has to be read while the notice is on screen, before the space dismisses it.
            s.input()
                .check([&] {
                    noticed = true;
                    line = testing_support::row_text(11);
                })
                .key(' ');
            pc::dos::inject_file_fault(kind, n, EIO);
            bool taken = take_out(s, "C:PIC.GIF");
            pc::dos::clear_file_faults();
            SCOPED_TRACE("fault kind " + std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(n));
            // The picture does contain a comment, so a false result here has to come with a
            // notice, and a true one without.
            EXPECT_EQ(taken, !noticed);
            if (noticed) {
                ++failures;
                EXPECT_NE(line.find("Error "), std::string::npos) << line;
                EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), original);
                // After a failure the picture still has its comment, so no backup may remain.
                // After a success the backup must equal the original.
                EXPECT_FALSE(fs::exists(s.program_directory() / "IMAGE.TMP"));
            } else {
                EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), without);
                EXPECT_EQ(testing_support::file_contents(s.program_directory() / "IMAGE.TMP"), original);
            }
            EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
        }
        // If no round had failed, the loop would have tested nothing but ordinary take-outs.
        EXPECT_GT(failures, 0) << "fault kind " << static_cast<int>(kind) << " never reached the take-out";
    }
}

TEST(GifCommentTakeOut, RestoringFailsSafely) {
    testing_support::TempDir dir;
    const std::string original = header() + comment_extension("Hi") + image() + trailer;
    dir.file("PIC.GIF", original);
    Session s(dir.path());
    ASSERT_TRUE(take_out(s, "C:PIC.GIF"));
    const std::string taken = testing_support::file_contents(dir.path() / "PIC.GIF");
    // All four rounds share one session and one backup, so each failed restore must leave things
    // fit for the next try. The fault is on the first call of its kind.
    for (FileFault kind : {FileFault::write, FileFault::rename, FileFault::close, FileFault::open_for_writing}) {
        bool noticed = false;
        s.input().check([&] { noticed = true; }).key(' ');
        pc::dos::inject_file_fault(kind, 1, EIO);
        EXPECT_FALSE(restore_file_backup(s.shell, "C:PIC.GIF"));
        pc::dos::clear_file_faults();
        EXPECT_TRUE(noticed);
        EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), taken);
        EXPECT_EQ(testing_support::file_names_in(dir.path()), std::vector<std::string>{"PIC.GIF"});
        // The picture has already lost its comment, so a failed restore must not use up the
        // backup; the unfaulted restore after the loop depends on it.
        EXPECT_TRUE(fs::exists(s.program_directory() / "IMAGE.TMP"));
    }
    EXPECT_TRUE(restore_file_backup(s.shell, "C:PIC.GIF"));
    EXPECT_EQ(testing_support::file_contents(dir.path() / "PIC.GIF"), original);
}

}  // namespace
