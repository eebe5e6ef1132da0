// S on a GIF: the size of its first image (a JPEG's is tested with the JPEG
// comments, whose pictures those tests make).
#include <gtest/gtest.h>

#include "pictra/message_ids.h"
#include "shell/commands/picture_size.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/support/file_error_notice_check.h"
#include "uilib/colors.h"

using namespace gif_fixtures;
using testing_support::attr_at;
using testing_support::char_at;
using testing_support::centred_column;
using testing_support::centred_text;
using testing_support::text_at;

namespace {

// Low byte first, as GIF stores its 16-bit numbers: 640 (0x0280) becomes 0x80, 0x02. Values must
// stay within 0 to 65535.
std::string word(int v) { return bytes({v & 0xFF, v >> 8}); }

// Thirteen bytes: signature, screen size, flags and two zero bytes. Bit 7 of the flags announces a
// colour table, and the low three bits n give it 2^(n+1) entries of three bytes. The caller must
// append that table itself, so 0x87 needs 768 bytes after this and 0x80 needs 6.
std::string screen(int width, int height, int flags) {
    return "GIF89a" + word(width) + word(height) + bytes({flags, 0, 0});
}

// The position 5, 6 matches no size used in these tests, so a reader that took the position for
// the size would fail. After the flags byte come a tiny data block, its terminator and the 0x3B
// trailer.
std::string descriptor(int width, int height) {
    return bytes({0x2C}) + word(5) + word(6) + word(width) + word(height) + bytes({0, 2, 2, 0x44, 1, 0, 0x3B});
}

// The screen size in each file differs from its image size, so a result taken from the header
// would fail too.
TEST(GifDimensions, TheFirstImageDescriptorAfterTheTableAndExtensions) {
    struct Case {
        const char* what;
        std::string file;
        uint16_t width, height;
    };
    // If the table were not skipped, its first byte would pass for a separator and the size would
    // come out as 0x2C2C, or 11308, each way.
    const std::string table256(768, '\x2C');  // table bytes that look like image separators
    // The case with a zero inside an extension pins the skip rule: the block length 4 would cover
    // the 0x2C, but the skip stops at the zero before it, so that 0x2C starts the descriptor. That
    // file ends right after the height, so nothing beyond it may be required.
    const Case cases[] = {
        {"no table, flags 0", screen(100, 100, 0x00) + descriptor(3, 2), 3, 2},
        {"a table of 256 entries skips 768 bytes", screen(100, 100, 0x87) + table256 + descriptor(640, 480), 640, 480},
        {"a table of 2 entries", screen(9, 9, 0x80) + std::string(6, '\x2C') + descriptor(1, 1), 1, 1},
        {"bit 7 clear: no table though the size bits are set", screen(9, 9, 0x07) + descriptor(300, 200), 300, 200},
        {"extensions are skipped to their first zero byte",
         screen(9, 9, 0) + bytes({0x21, 0xFE, 3, ',', ',', ',', 0}) + descriptor(17, 34), 17, 34},
        {"a zero inside an extension ends the skip there",
         screen(9, 9, 0) + bytes({0x21, 0xF9, 4, 0, 0x2C}) + word(1) + word(1) + word(7) + word(8), 7, 8},
        {"other bytes are passed over", screen(9, 9, 0) + bytes({0, 0x3B, 0x10}) + descriptor(65535, 1), 65535, 1},
    };
    testing_support::TempDir dir;
    Session s(dir.path());
    for (const auto& c : cases) {
        // The same name is rewritten for each case within one session, so the size must be read
        // from the file on every call.
        dir.file("PIC.GIF", c.file);
        PictureSize size;
        EXPECT_TRUE(gif_dimensions(s.shell, "C:PIC.GIF", &size)) << c.what;
        EXPECT_EQ(size.width, c.width) << c.what;
        EXPECT_EQ(size.height, c.height) << c.what;
    }
    EXPECT_TRUE(s.input().done());  // with a result nothing waits for a key
}

TEST(GifDimensions, ThePopUp) {
    testing_support::TempDir dir;
    dir.file("PIC.GIF", screen(100, 100, 0) + descriptor(320, 200));
    Session s(dir.path());
    // Set inside the check, so that the test fails if the pop-up never waits for a key and the
    // expectations in there never run.
    bool seen = false;
    s.input()
        .check([&] {
            seen = true;
            EXPECT_EQ(char_at(32, 10), 0xDA);
            EXPECT_EQ(char_at(46, 13), 0xD9);
            EXPECT_EQ(text_at(34, 11, 11), "Dimensions:");  // centred: (80 - 11) / 2
            // Nine characters, so (80 - 9) / 2 rounds down to column 35.
            EXPECT_EQ(text_at(35, 12, 9), "320 x 200");
            EXPECT_EQ(attr_at(35, 12), color::attribute(color::black, color::light_gray));
        })
        .key(' ');
    // A null size asks for the pop-up; with a struct to fill, as in the test above, nothing is
    // shown.
    EXPECT_TRUE(gif_dimensions(s.shell, "C:PIC.GIF", nullptr));
    EXPECT_TRUE(seen);
}

// A failure shows its notice even though the caller passed a struct for the size. The 0x3B in the
// third case does not end the search by itself, since such bytes are passed over; the end of the
// file does.
TEST(GifDimensions, UnreadablePicturesShowTheUnreadableNotice) {
    const std::pair<const char*, std::string> cases[] = {
        {"ends inside the header", "GIF89a\x01\x00"},
        {"ends in the colour table", screen(9, 9, 0x87) + std::string(100, '\0')},
        {"ends before any image descriptor", screen(9, 9, 0) + bytes({0x21, 0xFE, 2, 'A', 'B', 0, 0x3B})},
        {"ends inside an extension", screen(9, 9, 0) + bytes({0x21, 0xFE, 2, 'A'})},
        {"ends inside the image descriptor", screen(9, 9, 0) + bytes({0x2C, 1, 0, 1, 0, 5})},
    };
    for (const auto& [what, file] : cases) {
        testing_support::TempDir dir;
        dir.file("PIC.GIF", file);
        Session s(dir.path());
        bool seen = false;
        s.input()
            .check([&] {
                seen = true;
                EXPECT_EQ(char_at(25, 10), 0xDA);
                EXPECT_EQ(char_at(53, 13), 0xD9);
                std::string m = get_message(msg::cannot_read_picture);
                EXPECT_EQ(centred_text(11, m), m);
            })
            .key(' ');
        PictureSize size;
        EXPECT_FALSE(gif_dimensions(s.shell, "C:PIC.GIF", &size)) << what;
        EXPECT_TRUE(seen) << what;
    }
}

TEST(GifDimensions, APictureThatCannotBeOpened) {
    testing_support::TempDir dir;
    Session s(dir.path());
    bool seen = false;
    s.input()
        .check([&] {
            seen = true;
            std::string a = "Error opening GONE.GIF", t = "No such file or directory";
            // The reason, 25 long, stands in columns 27-51: the frame in 25 and 53.
            EXPECT_EQ(char_at(25, 11), 0xDB);
            EXPECT_EQ(char_at(53, 11), 0xDB);
            EXPECT_EQ(char_at(26, 10), 0xDF);
            EXPECT_EQ(char_at(26, 14), 0xDC);
            // The columns just outside must differ, or a wider frame would pass the checks above.
            EXPECT_NE(char_at(24, 11), 0xDB);
            EXPECT_NE(char_at(54, 11), 0xDB);
            testing_support::expect_file_error_notice(a, t);
            EXPECT_EQ(attr_at(centred_column(a), 11), color::attribute(color::yellow, color::black));
        })
        .key(' ');
    // The name is given with its drive, but the notice shows it without "C:".
    EXPECT_FALSE(gif_dimensions(s.shell, "C:GONE.GIF", nullptr));
    EXPECT_TRUE(seen);
}

}  // namespace
