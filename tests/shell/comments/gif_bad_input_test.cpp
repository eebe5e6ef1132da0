// Long paths, vanished files and random bytes in the GIF operations: no crash,
// no hang, boxes that stay on the screen.
#include <gtest/gtest.h>

#include <random>

#include "shell/comments/comment_store.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/gif_comment_scan.h"
#include "shell/comments/gif_comment_show.h"
#include "shell/comments/gif_comment_write.h"
#include "shell/commands/picture_size.h"
#include "tests/support/file_contents.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/store_forms.h"

using namespace gif_fixtures;
using testing_support::char_at;
namespace fs = std::filesystem;

namespace {

// A picture ten directories down: its shell path is longer than 80 characters.
struct DeepPicture {
    // Ten names of eight characters and nine slashes make 89 characters, so path() returns 2 + 89
    // + 8 = 99. The slashes suit the host's file calls; path() turns them into backslashes.
    std::string relative_host = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH/IIIIIIII/JJJJJJJJ";
    std::string path() const {
        std::string p = "C:" + relative_host + "\\PIC.GIF";
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }
};

class GifBadInput : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, GifBadInput, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(GifBadInput, PathsLongerThan80Characters) {
    testing_support::TempDir dir;
    DeepPicture deep;
    ASSERT_GT(deep.path().size(), 80u);
    const std::string old = header("GIF87a") + image() + trailer;
    auto host = dir.file(deep.relative_host + "/PIC.GIF", old);
    Session s(dir.path());

    // The offer's box is cut to the screen.
    bool seen = false;
    // Checks and keys are queued before the call that uses them up, and a check runs while its box
    // is on the screen. The seen flag proves that it ran, since expectations in a skipped check
    // fail nothing.
    s.input()
        .check([&] {
            seen = true;
            EXPECT_EQ(char_at(1, 10), 0xDA);
            EXPECT_EQ(char_at(78, 13), 0xD9);
        })
        .key('N');
    EXPECT_EQ(copy_gif_comment(s.shell, deep.path(), true), 0);
    EXPECT_TRUE(seen);

    ASSERT_TRUE(write_gif_comment(s.shell, deep.path(), "Hi"));
    // substr(6, size - 7) leaves out the six signature bytes and the one trailer byte. The comment
    // goes between the old contents and a new trailer: 0x21 0xFE, the length 2, the text, a
    // closing zero, then 0x3B.
    EXPECT_EQ(testing_support::file_contents(host), "GIF89a" + old.substr(6, old.size() - 7) + bytes({0x21, 0xFE, 2, 'H', 'i', 0, 0x3B}));
    EXPECT_EQ(copy_gif_comment(s.shell, deep.path(), true), 1);
    EXPECT_EQ(testing_support::text_at(1, 1, 3), "Hi ");

    auto picture = pc::dos::File::open(deep.path(), "rb");
    ASSERT_EQ(read_signature(s.shell, picture), "GIF89a");
    const uint64_t position = find_gif_comment(picture);
    ASSERT_NE(position, 0u);
    const GifCommentExtension found = read_gif_comment_extension(picture, position);
    picture.close();
    EXPECT_EQ(std::string(found.text.begin(), found.text.end()), "Hi");
    const std::string with_hi = testing_support::file_contents(host);
    ASSERT_TRUE(replace_gif_comment(s.shell, deep.path(), found, "Ho"));
    EXPECT_EQ(testing_support::file_contents(host), "GIF89a" + old.substr(6, old.size() - 7) + bytes({0x21, 0xFE, 2, 'H', 'o', 0, 0x3B}));
    EXPECT_NE(with_hi, testing_support::file_contents(host));

    // Notices about a long name stay on the screen too.
    const std::string gone = "C:" + deep.relative_host + "\\GONE.GIF";
    s.input()
        .check([] {
            EXPECT_EQ(char_at(1, 11), 0xDB);
            EXPECT_EQ(char_at(78, 11), 0xDB);
        })
        .key(' ');
    EXPECT_FALSE(gif_dimensions(s.shell, gone, nullptr));
    s.input()
        .check([] {
            EXPECT_EQ(char_at(1, 11), 0xDB);
            EXPECT_EQ(char_at(79, 11), 0xDB);
        })
        .key(' ');
    edit_gif_comment(s.shell, gone);
    // The copy's target is the picture itself, a file sure to exist, so the copy to a file stops
    // at a notice and returns 0.
    s.shell.target_name = deep.path();
    s.input()
        .check([] {
            EXPECT_EQ(char_at(1, 11), 0xDB);
            EXPECT_EQ(char_at(78, 11), 0xDB);
        })
        .key(' ');
    EXPECT_EQ(copy_gif_comment(s.shell, deep.path(), false), 0);  // the text file "exists"
    EXPECT_TRUE(s.input().done());
}

TEST_P(GifBadInput, APictureThatVanishesBeforeTheSave) {
    testing_support::TempDir dir;
    auto host = dir.file("PIC.GIF", header() + comment_extension("Hi") + image() + trailer);
    Session s(dir.path());
    auto picture = pc::dos::File::open("C:PIC.GIF", "rb");
    read_signature(s.shell, picture);
    const uint64_t position = find_gif_comment(picture);
    ASSERT_NE(position, 0u);
    const GifCommentExtension found = read_gif_comment_extension(picture, position);
    // The picture goes after its comment has been located, so the replacement works from a
    // description that no longer matches a file. It must fail with a notice, which the space
    // answers, and leave nothing behind.
    fs::remove(host);
    s.input().key(' ');
    EXPECT_FALSE(replace_gif_comment(s.shell, "C:PIC.GIF", found, "new"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_TRUE(s.input().done());
}

TEST_P(GifBadInput, RandomBytes) {
    // The seed is fixed, so a failing round number stands for the same bytes in the next run.
    std::mt19937 random(20240611);
    testing_support::TempDir dir;
    Session s(dir.path());
    // One part in three is a piece that means something in a GIF, such as a signature, a block
    // start or a length of 255. Purely random bytes would rarely get the scan that far.
    const std::string pieces[] = {"GIF89a", bytes({0x21, 0xFE}), bytes({0}), bytes({0xFF}), bytes({0x2C}),
                                  bytes({0x21}), bytes({0x3B})};
    for (int round = 0; round < 200; ++round) {
        std::string file;
        if (round % 2 == 0) file = "GIF89a";
        int parts = static_cast<int>(random() % 40);
        for (int k = 0; k < parts; ++k) {
            if (random() % 3 == 0)
                file += pieces[random() % std::size(pieces)];
            else
                file += static_cast<char>(random() % 256);
        }
        auto host = dir.file("PIC.GIF", file);
        SCOPED_TRACE("round " + std::to_string(round));
        // How many questions a random file raises is not known beforehand, so eight refusals are
        // queued and no check follows that they were used up.
        s.input().keys("NNNNNNNN");
        s.shell.target_name = "C:OUT.TXT";
        // A text file left from the round before would make the copy to a file refuse, and its
        // result would then differ from the copy to the screen.
        fs::remove(dir.path() / "OUT.TXT");
        int shown = copy_gif_comment(s.shell, "C:PIC.GIF", true);
        EXPECT_EQ(copy_gif_comment(s.shell, "C:PIC.GIF", false), shown);
        if (shown == 0) { EXPECT_FALSE(fs::exists(dir.path() / "OUT.TXT")); }
        PictureSize size;
        gif_dimensions(s.shell, "C:PIC.GIF", &size);
        EXPECT_EQ(testing_support::file_contents(host), file);

        auto picture = pc::dos::File::open("C:PIC.GIF", "rb");
        if (read_signature(s.shell, picture) != "GIF89a") continue;
        const uint64_t position = find_gif_comment(picture);
        if (position == 0) continue;
        const GifCommentExtension found = read_gif_comment_extension(picture, position);
        picture.close();
        ASSERT_TRUE(replace_gif_comment(s.shell, "C:PIC.GIF", found, "X"));
        const std::string after = testing_support::file_contents(host);
        // The position lies just behind the two bytes 0x21 0xFE. If these stand at offsets 13 and
        // 14, the position is 15 and the first 13 bytes must be unchanged.
        EXPECT_EQ(after.substr(0, position - 2), file.substr(0, position - 2));
        // Whatever followed the old comment, even without a trailer, the new picture ends in the
        // new comment and a trailer.
        EXPECT_TRUE(after.ends_with(bytes({0x21, 0xFE, 1, 'X', 0, 0x3B})));
    }
}

}  // namespace
