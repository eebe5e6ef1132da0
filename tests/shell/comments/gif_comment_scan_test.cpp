// The signature and the byte scan that finds the first accepted comment.
#include <gtest/gtest.h>

#include <algorithm>

#include "pictra/message_ids.h"
#include "shell/comments/gif_comment_scan.h"
#include "tests/shell/gif_fixtures.h"
#include "uilib/colors.h"

using namespace gif_fixtures;
using testing_support::attr_at;
using testing_support::char_at;
using testing_support::centred_column;
using testing_support::centred_text;
using testing_support::text_at;

namespace {

struct ScanCase {
    const char* what;
    std::string file;
    uint64_t expected;  // offset of the first size byte, 0 for none
};

TEST(GifCommentScan, FindsTheFirstAcceptedCommentByItsRules) {
    const std::string h = header();  // 19 bytes
    const std::string i = image();
    const std::vector<ScanCase> cases = {
        {"introducer right after the signature", "GIF89a" + bytes({0x21, 0xFE, 3, 'A', 'B', 'C', 0}), 8},
        {"after the header's last table byte 0xFF", h + comment_extension("Hi"), 21},
        {"after an image's 00 terminator", h + i + comment_extension("Hi") + trailer, 36},
        {"first data byte 0x80: the next one counts",
         h + i + bytes({0x21, 0xFE, 2, 0x80, 'A', 0}) + comment_extension("Hi"), 36 + 6},
        {"first data byte 0x7F is text", h + i + bytes({0x21, 0xFE, 1, 0x7F, 0}), 36},
        {"a first data byte 0xFF is no terminator",
         h + i + bytes({0x21, 0xFE, 2, 0xFF, 0x21, 0xFE, 1, 'A', 0}), 0},
        {"introducer after an ordinary byte is skipped", "GIF89a" + bytes({5, 0x21, 0xFE, 1, 'A'}), 0},
        {"after a 0xFF inside data", "GIF89a" + bytes({5, 6, 0xFF, 0x21, 0xFE, 1, 'A', 0}), 11},
        {"another extension's label is no terminator",
         "GIF89a" + bytes({0x21, 0x00, 0x21, 0xFE, 1, 'A', 0}), 0},
        {"graphic control extension, then the comment",
         h + bytes({0x21, 0xF9, 4, 1, 2, 3, 4, 0}) + comment_extension("Hi"), 29},
        {"the scan does not skip by sizes: 00 21 FE inside image data",
         h + bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 6, 0x00, 0x21, 0xFE, 1, 'Q', 0, 0}), 34},
        {"ends in the label", "GIF89a" + bytes({0x21}), 0},
        {"ends after the size byte", "GIF89a" + bytes({0x21, 0xFE, 3}), 0},
        {"nothing after the signature", "GIF89a", 0},
        {"the size byte is not looked at", "GIF89a" + bytes({0x21, 0xFE, 0, 'A'}), 8},
        {"a UTF-8 character starts the text", "GIF89a" + bytes({0x21, 0xFE, 3, 0xE2, 0x82, 0xAC, 0}), 8},
        {"a UTF-8 start its sub-block cuts is no text",
         "GIF89a" + bytes({0x21, 0xFE, 1, 0xC3, 0, 0x21, 0xFE, 1, 'A', 0}), 13},
        {"a terminator in a broken UTF-8 start still counts",
         "GIF89a" + bytes({0x21, 0xFE, 3, 0xC3, 0, 0x21, 0xFE, 1, 'A', 0}), 13},
    };
    testing_support::TempDir dir;
    Session s(dir.path());
    for (const auto& c : cases) {
        dir.file("PIC.GIF", c.file);
        auto picture = pc::dos::File::open("C:PIC.GIF", "rb");
        ASSERT_TRUE(picture.is_open());
        ASSERT_EQ(read_signature(s.shell, picture), "GIF89a") << c.what;
        EXPECT_EQ(find_gif_comment(picture), c.expected) << c.what;
        EXPECT_EQ(picture.is_open(), c.expected != 0) << c.what << ": the stream is closed exactly when none is found";
    }
}

// A well-formed picture is walked by its blocks: the comment counts after a
// colour table ending in any byte, after a local table and after extensions,
// and bytes inside image data are never taken for one.
TEST(GifCommentScan, TheBlocksOfAWellFormedPictureAreWalkedByTheirLengths) {
    testing_support::TempDir dir;
    Session s(dir.path());
    const auto find = [&](const std::string& file) {
        dir.file("PIC.GIF", file);
        auto picture = pc::dos::File::open("C:PIC.GIF", "rb");
        EXPECT_EQ(read_signature(s.shell, picture), "GIF89a");
        return find_gif_comment(picture);
    };
    for (int last = 0; last <= 0xFF; ++last) {
        // A two-colour global table whose last byte is last.
        const std::string h = "GIF89a" + bytes({1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, last});
        SCOPED_TRACE("last table byte " + std::to_string(last));
        EXPECT_EQ(find(h + comment_extension("Hi") + image() + trailer), h.size() + 2);
        // After a local table of four colours ending in last, in the image data.
        const std::string local = bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x81, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, last,
                                         2, 2, 0x44, 1, 0});
        EXPECT_EQ(find(h + local + comment_extension("Hi") + trailer), h.size() + local.size() + 2);
    }
    const std::string h = header(), i = image();
    // 00 21 FE inside the image's data is data: the real comment after it counts.
    const std::string data = bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 6, 0x00, 0x21, 0xFE, 1, 'Q', 0, 0});
    EXPECT_EQ(find(h + data + comment_extension("Hi") + trailer), h.size() + data.size() + 2);
    EXPECT_EQ(find(h + data + trailer), 0u);
    // Image data of many sub-blocks, across the blocks the search reads, each
    // with a false comment inside.
    std::string big = bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 8});
    for (int n = 0; n < 2500; ++n) {
        const int size = 1 + (n * 37) % 255;
        big += static_cast<char>(size);
        std::string block(static_cast<size_t>(size), '\x55');
        block.replace(0, std::min<size_t>(5, block.size()), bytes({0x00, 0x21, 0xFE, 1, 'Q'}).substr(0, block.size()));
        big += block;
    }
    big += bytes({0});
    EXPECT_EQ(find(h + big + comment_extension("Hi") + trailer), h.size() + big.size() + 2);
    // A graphic control extension whose data ends in 0x21 0xFE, then the comment.
    const std::string control = bytes({0x21, 0xF9, 4, 0, 0x21, 0xFE, 1, 0});
    EXPECT_EQ(find(h + control + i + comment_extension("Hi") + trailer), h.size() + control.size() + i.size() + 2);
    // A comment starting with a UTF-8 character counts; one whose sub-block
    // cuts that character is passed over.
    const std::string cut = bytes({0x21, 0xFE, 1, 0xC3, 0});
    EXPECT_EQ(find(h + i + cut + comment_extension("\xC3\xA9t\xC3\xA9") + trailer), h.size() + i.size() + cut.size() + 2);
    // An empty comment and one starting with 0x80 are passed over.
    const std::string passed = bytes({0x21, 0xFE, 0}) + bytes({0x21, 0xFE, 1, 0x80, 0});
    EXPECT_EQ(find(h + i + passed + bytes({0x21, 0x01, 2, 1, 2, 0}) + comment_extension("Hi") + trailer),
              h.size() + i.size() + passed.size() + 6 + 2);
}

// A file the walk cannot follow is read by the old byte scan, exactly.
TEST(GifCommentScan, ADamagedPictureIsStillReadByTheByteScan) {
    testing_support::TempDir dir;
    Session s(dir.path());
    const std::string h = header(), i = image();
    const std::pair<std::string, uint64_t> cases[] = {
        // An unknown block introducer (0x99) before the comment.
        {h + bytes({0x99, 0}) + comment_extension("Hi") + trailer, h.size() + 4},
        // A false comment in the data of an image the file ends inside.
        {h + bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 60, 0x00, 0x21, 0xFE, 1, 'Q', 0}), h.size() + 15},
        // No byte scan result: nothing.
        {h + bytes({0x99, 5, 0x21, 0xFE, 1, 'A'}), 0},
        // Bytes past the trailer (a transfer's padding), and the comment the
        // shell appends after them.
        {h + i + trailer + bytes({0x1A, 0x1A, 0x1A, 0x00}) + comment_extension("Hi") + trailer,
         h.size() + i.size() + 1 + 4 + 2},
    };
    for (const auto& [file, expected] : cases) {
        dir.file("PIC.GIF", file);
        auto picture = pc::dos::File::open("C:PIC.GIF", "rb");
        ASSERT_EQ(read_signature(s.shell, picture), "GIF89a");
        EXPECT_EQ(find_gif_comment(picture), expected);
    }
}

TEST(GifCommentScan, SignatureStopsAfterALineFeedAndAtSixBytes) {
    testing_support::TempDir dir;
    Session s(dir.path());
    const std::pair<std::string, std::string> cases[] = {
        {"GIF89a-more", "GIF89a"}, {"GI\nF89a", "GI\n"}, {"GIF", "GIF"}, {"gif89a", "gif89a"}};
    for (const auto& [file, expected] : cases) {
        dir.file("PIC.GIF", file);
        auto picture = pc::dos::File::open("C:PIC.GIF", "rb");
        picture.seek(3, SEEK_SET);  // the signature is read from the start whatever the position
        EXPECT_EQ(read_signature(s.shell, picture), expected);
    }
}

TEST(GifCommentScan, AnEmptyPictureShowsTheUnreadableNotice) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", "");
    Session s(dir.path());
    bool seen = false;
    s.input()
        .check([&] {
            seen = true;
            EXPECT_EQ(char_at(25, 10), 0xDA);
            EXPECT_EQ(char_at(53, 10), 0xBF);
            EXPECT_EQ(char_at(25, 13), 0xC0);
            EXPECT_EQ(char_at(53, 13), 0xD9);
            EXPECT_EQ(char_at(24, 10), ' ');
            EXPECT_EQ(char_at(54, 13), ' ');
            std::string m61 = get_message(msg::cannot_read_picture), m15 = get_message(msg::press_any_key);
            int x61 = centred_column(m61), x15 = centred_column(m15);
            EXPECT_EQ(text_at(x61, 11, static_cast<int>(m61.size())), m61);
            EXPECT_EQ(text_at(x15, 12, static_cast<int>(m15.size())), m15);
            EXPECT_EQ(attr_at(x61, 11), color::attribute(color::black, color::light_gray));  // popup colour 0 on popup background 7
        })
        .key(' ');
    auto picture = pc::dos::File::open("C:PIC.GIF", "rb");
    EXPECT_EQ(read_signature(s.shell, picture), "");
    EXPECT_TRUE(seen);
}

}  // namespace
