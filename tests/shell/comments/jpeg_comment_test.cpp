// JPEG comments and sizes: the bytes written, the comments shown and copied, the
// notices, damaged files, failing disks, and agreement with the JPEG library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "pictra/message_ids.h"
#include "platform/dos/dos_faults.h"
#include "shell/comments/comment_editor.h"
#include "shell/comments/comment_store.h"
#include "shell/comments/jpeg_comment_show.h"
#include "shell/comments/jpeg_comment_write.h"
#include "shell/commands/picture_size.h"
#include "shell/shell.h"
#include "tests/shell/jpeg_library.h"
#include "tests/shell/line_end_cases.h"
#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "tests/support/file_contents.h"
#include "tests/support/file_error_notice_check.h"
#include "tests/support/headless_pc.h"
#include "tests/support/unprivileged_child.h"
#include "uilib/textui.h"

using namespace testing_support;
using shell_test::library_jpeg;
using shell_test::library_read;
using shell_test::LibraryView;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// ---- hand-made pictures ----

std::string segment(uint8_t marker, const std::string& body) {
    // The length field counts its own two bytes but not the marker's two: the body "Hi" gives 4,
    // stored as 00 04. It has 16 bits, so a body may be at most 65533 bytes long.
    size_t length = body.size() + 2;
    return "\xFF"s + static_cast<char>(marker) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
           body;
}

std::string frame(uint8_t marker, int width, int height) {
    // Height comes before width, each with its high byte first: 640 x 480 is stored as 01 E0 02
    // 80. The 8 is the sample precision, and the last four bytes describe a single colour
    // component.
    std::string body{8, static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                     static_cast<char>(width >> 8), static_cast<char>(width & 0xFF), 1, 1, 0x11, 0};
    return segment(marker, body);
}

const std::string soi = "\xFF\xD8"s;
// The s suffix is needed here: a plain literal turned into a string would end at its first zero
// byte.
const std::string app0 = segment(0xE0, "JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s);
const std::string dqt = segment(0xDB, std::string(65, '\x01'));
const std::string dht = segment(0xC4, std::string(20, '\x02'));
// The scan header, entropy-coded data with a stuffed 0xFF and a restart marker,
// and the end of the image.
const std::string scan = segment(0xDA, "\x01\x01\x00\x00\x3F\x00"s) + "\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xD9"s;

// before_frame goes exactly where a new comment belongs, so picture(marker, com("Hi")) doubles as
// the expected result of writing "Hi" into picture(marker). These pictures are only walked segment
// by segment; the tests that decode with the library use library_jpeg instead.
std::string picture(uint8_t frame_marker = 0xC0, const std::string& before_frame = "") {
    return soi + app0 + dqt + before_frame + frame(frame_marker, 640, 480) + dht + scan;
}

std::string com(const std::string& text) { return segment(0xFE, text); }

// ---- the machine ----

// A booted PC with a readied shell whose current directory is a fresh one.
struct Rig {
    explicit Rig(const std::string& profile = "") : machine(profile, dir.path()) { shell_test::prepare_shell(shell); }
    // Several tests leave a fault armed when they end; without this it could strike in the next
    // test.
    ~Rig() { pc::dos::clear_file_faults(); }

    // Returns the name as the shell takes it, with the drive in front, such as "C:PIC.JPG", while
    // bytes() wants the bare name.
    std::string put(const std::string& name, const std::string& bytes) {
        dir.file(name, bytes);
        return std::string(1, shell.current_drive) + ":" + name;
    }
    std::string bytes(const std::string& name) const { return testing_support::file_contents(dir.path() / name); }
    // Puts the text where write_jpeg_comment finds it when its last argument is false. The ASSERT
    // leaves only this function, so the calling test goes on after a failure.
    void store(const std::string& text) {
        ASSERT_TRUE(fill_comment_store(shell, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    }
    // The check runs at the next wait for a key, then a key ends the wait.
    Rig& at_key(std::function<void()> check) {
        // The key is used up only if something really waits for it, so input().done() afterwards
        // tells whether the notice or pause came.
        machine.input().check(std::move(check)).key('x');
        return *this;
    }
    // For notices and pauses whose contents the test does not look at.
    Rig& keys(int count) {
        for (int i = 0; i < count; ++i) machine.input().key('x');
        return *this;
    }

    // Members are built in the order they are declared: the machine is started on dir's path, so
    // dir has to stand before it, and it is also destroyed after it.
    TempDir dir;
    HeadlessPc machine;
    Shell shell;
};


// Has to run while the notice waits for its key, from inside at_key. centred_text reads the row at
// the place where the given text would stand if centred, so comparing it with that same text
// checks both wording and position.
void expect_unreadable_notice(const Rig& rig) {
    EXPECT_EQ(centred_text(11, get_message(msg::cannot_read_picture)), get_message(msg::cannot_read_picture));
    EXPECT_EQ(centred_text(12, get_message(msg::press_any_key)), get_message(msg::press_any_key));
    EXPECT_EQ(attr_at(25, 10), color::attribute(color::black, rig.shell.config.popup_background));  // raised frame: shadow black
    EXPECT_EQ(char_at(25, 10), 0xDA);
    EXPECT_EQ(char_at(53, 13), 0xD9);
}

// The parameter is the profile text handed to the Rig: the default one, or one with "ems=off", so
// each test runs with both ways of keeping the comment store.
class JpegForms : public ::testing::TestWithParam<std::string> {};

// Test names may hold only letters, digits and underscores and can't be empty, so neither
// parameter can serve as its own name.
INSTANTIATE_TEST_SUITE_P(Store, JpegForms, ::testing::Values("", "ems=off"),
                         [](const auto& test) { return test.param.empty() ? "ems" : "swap_files"; });

}  // namespace

// ---- writing ----

TEST_P(JpegForms, InsertsTheCommentDirectlyBeforeTheFirstFrame) {
    Rig rig(GetParam());
    std::string path = rig.put("PIC.JPG", picture());
    rig.store("Hi");
    write_jpeg_comment(rig.shell, path, false);
    EXPECT_EQ(rig.bytes("PIC.JPG"), soi + app0 + dqt + "\xFF\xFE\x00\x04\x48\x69"s + frame(0xC0, 640, 480) + dht + scan);
    EXPECT_EQ(testing_support::file_names_in(rig.dir.path()), (std::vector<std::string>{"PIC.JPG"}));
    // The working box stays for the caller to take away.
    int h = message_length(msg::writing_jpeg_comment) / 2;
    EXPECT_EQ(centred_text(12, get_message(msg::writing_jpeg_comment)), get_message(msg::writing_jpeg_comment));
    EXPECT_EQ(attr_at(40, 12), color::attribute(rig.shell.config.popup_color, rig.shell.config.popup_background));
    EXPECT_EQ(char_at(37 - h, 11), 0xDA);
    EXPECT_EQ(char_at(41 + h, 13), 0xD9);
}

TEST_P(JpegForms, WherePicturesOfEveryKindGetTheirComment) {
    struct Case {
        const char* what;
        std::string before;  // the picture
        std::string after;   // with "Hi" written
    };
    const std::string hi = com("Hi");
    const std::string tables_and_scan = dht + scan;
    // The walk copies segments until the first frame, start of scan or end of image, and the
    // comment goes in front of that marker. Earlier comments are therefore passed and stay first.
    // Bytes between segments are not copied, and the start of image is written out as FF D8 even
    // if the picture's first byte differs.
    const Case cases[] = {
        {"a second comment after an existing one", picture(0xC0, com("old")),
         soi + app0 + dqt + com("old") + hi + frame(0xC0, 640, 480) + tables_and_scan},
        {"progressive", picture(0xC2), soi + app0 + dqt + hi + frame(0xC2, 640, 480) + tables_and_scan},
        {"lossless, arithmetic", picture(0xCB), soi + app0 + dqt + hi + frame(0xCB, 640, 480) + tables_and_scan},
        {"no frame: before the end of image", soi + app0 + dqt + "\xFF\xD9"s, soi + app0 + dqt + hi + "\xFF\xD9"s},
        {"no frame: before a start of scan, keeping the scan whole", soi + app0 + scan, soi + app0 + hi + scan},
        {"first byte not 0xFF", "\x00\xD8"s + app0 + frame(0xC0, 1, 1) + tables_and_scan,
         soi + app0 + hi + frame(0xC0, 1, 1) + tables_and_scan},
        {"stray bytes and fill between segments are dropped", soi + "ab\xFF\xFF"s + app0 + "\x00\xFF"s + frame(0xC0, 2, 2) + tables_and_scan,
         soi + app0 + hi + frame(0xC0, 2, 2) + tables_and_scan},
        {"0xC4, 0xC8, 0xCC and 0xD0 are ordinary segments",
         soi + segment(0xC4, "h") + segment(0xC8, "j") + segment(0xCC, "a") + segment(0xD0, "r") + frame(0xC1, 3, 3) + tables_and_scan,
         soi + segment(0xC4, "h") + segment(0xC8, "j") + segment(0xCC, "a") + segment(0xD0, "r") + hi +
             frame(0xC1, 3, 3) + tables_and_scan},
    };
    Rig rig(GetParam());
    // Filled once for all cases: a write must leave the store's text in place, or the second case
    // would already miss its comment.
    rig.store("Hi");
    for (const auto& c : cases) {
        std::string path = rig.put("PIC.JPG", c.before);
        write_jpeg_comment(rig.shell, path, false);
        EXPECT_EQ(rig.bytes("PIC.JPG"), c.after) << c.what;
        EXPECT_EQ(testing_support::file_names_in(rig.dir.path()), (std::vector<std::string>{"PIC.JPG"})) << c.what;
    }
}

TEST_P(JpegForms, ATextLongerThanOneSegmentIsSplitIntoSeveral) {
    Rig rig(GetParam());
    std::string text;
    // The alphabet repeats every 26 bytes and 65533 is no multiple of 26, so the second segment
    // starts with 'n' and not 'a'. A byte lost or doubled at the seam shows up in the comparison
    // below.
    for (size_t i = 0; i < comment_store_capacity; ++i) text += static_cast<char>('a' + i % 26);
    rig.store(text);
    std::string path = rig.put("BIG.JPG", library_jpeg(8, 8, false, {}));
    write_jpeg_comment(rig.shell, path, false);
    LibraryView view = library_read(rig.bytes("BIG.JPG"));
    ASSERT_TRUE(view.ok);
    ASSERT_EQ(view.comments.size(), 2u);
    // 65535, the largest value of the length field, less the two bytes of the field itself.
    EXPECT_EQ(view.comments[0].size(), 65533u);
    EXPECT_EQ(view.comments[0] + view.comments[1], text);

    // Exactly one segment's worth stays one segment.
    rig.store(text.substr(0, 65533));
    path = rig.put("ONE.JPG", library_jpeg(8, 8, false, {}));
    write_jpeg_comment(rig.shell, path, false);
    view = library_read(rig.bytes("ONE.JPG"));
    ASSERT_EQ(view.comments.size(), 1u);
    EXPECT_EQ(view.comments[0], text.substr(0, 65533));
}

// A segment ends before a UTF-8 character that would straddle its limit.
TEST_P(JpegForms, SegmentsOfAUtf8TextEndAtWholeCharacters) {
    Rig rig(GetParam());
    // The three-byte character starts at offset 65531 and would end at 65534, one byte past the
    // limit of 65533. Two of its bytes would still fit, so a plain cut would split it; the first
    // segment has to stop at 65531 instead.
    const std::string text = std::string(65531, 'a') + "\xE6\x97\xA5" + "b";
    rig.store(text);
    std::string path = rig.put("BIG.JPG", library_jpeg(8, 8, false, {}));
    write_jpeg_comment(rig.shell, path, false);
    LibraryView view = library_read(rig.bytes("BIG.JPG"));
    ASSERT_TRUE(view.ok);
    // The literal is in two pieces because b is a hexadecimal digit: written together, the escape
    // \xA5 would take it in.
    EXPECT_EQ(view.comments, (std::vector<std::string>{std::string(65531, 'a'), "\xE6\x97\xA5" "b"}));
}

TEST_P(JpegForms, TheEditorsTextIsInsertedAndLeavingWithoutSavingChangesNothing) {
    Rig rig(GetParam());
    std::string path = rig.put("PIC.JPG", picture());
    // With true as the last argument the text comes from the editor and not from the store. Alt+Q
    // saves it; below, Escape followed by N leaves without saving.
    rig.machine.input().keys("Hi").key(key::alt_q);
    write_jpeg_comment(rig.shell, path, true);
    EXPECT_EQ(rig.bytes("PIC.JPG"), picture(0xC0, com("Hi")));

    rig.machine.input().keys("Again").key(key::escape).key('N');
    write_jpeg_comment(rig.shell, path, true);
    EXPECT_TRUE(rig.machine.input().done());
    EXPECT_EQ(rig.bytes("PIC.JPG"), picture(0xC0, com("Hi")));
    EXPECT_EQ(testing_support::file_names_in(rig.dir.path()), (std::vector<std::string>{"PIC.JPG"}));
}

// A save that cannot be written (a full disk, a read-only picture) brings the
// editor back with the typed text: saved again once mended, or left knowingly.
TEST_P(JpegForms, AFailedWriteBringsTheEditorBackWithTheText) {
    Rig rig(GetParam());
    const std::string path = rig.put("PIC.JPG", picture());
    std::string notice, back;
    // The fault is armed from inside the script, once the editor is open and the text typed, so
    // that it meets the save and nothing before it. It strikes a single rename: the second Alt+Q
    // goes through although nothing has cleared the fault.
    rig.machine.input()
        .keys("Typed")
        .check([] { pc::dos::inject_file_fault(pc::dos::FileFault::rename, 1, ENOSPC); })
        .key(key::alt_q)
        .check([&] { notice = testing_support::row_text(12); })
        .key(' ')
        .check([&] {
            // Column 2 of row 2 is the editor's first text cell. The sixth character, a blank,
            // shows that nothing was added behind the typed text.
            back = testing_support::text_at(2, 2, 6);
            // Checked while the editor is open again: the failed attempt must not have touched the
            // picture, and not only the final result counts.
            EXPECT_EQ(rig.bytes("PIC.JPG"), picture());
        })
        .key(key::alt_q);
    write_jpeg_comment(rig.shell, path, true);
    EXPECT_TRUE(rig.machine.input().done());
    EXPECT_NE(notice.find("No space left on device"), std::string::npos) << notice;
    EXPECT_EQ(back, "Typed ");
    EXPECT_EQ(rig.bytes("PIC.JPG"), picture(0xC0, com("Typed")));

    // Left after a failure: the picture as it was, nothing else beside it.
    rig.machine.input()
        .keys("More")
        .check([] { pc::dos::inject_file_fault(pc::dos::FileFault::rename, 1, ENOSPC); })
        .key(key::alt_q)
        .key(' ')
        .key(key::escape)
        .key('N');
    write_jpeg_comment(rig.shell, path, true);
    pc::dos::clear_file_faults();
    EXPECT_TRUE(rig.machine.input().done());
    EXPECT_EQ(rig.bytes("PIC.JPG"), picture(0xC0, com("Typed")));
    EXPECT_EQ(testing_support::file_names_in(rig.dir.path()), (std::vector<std::string>{"PIC.JPG"}));
}

// Every failure of the disk, at every step it can happen, leaves the picture as
// it was and says so; when the fault misses the write, the picture is complete.
TEST_P(JpegForms, AFailingDiskLeavesThePictureWhole) {
    using pc::dos::FileFault;
    const std::string original = picture(0xC0, com("old"));
    // The new comment comes after the old one, both directly before the frame.
    const std::string written = picture(0xC0, com("old") + com("Hi"));
    for (FileFault kind :
         {FileFault::open_for_writing, FileFault::write, FileFault::rename, FileFault::close, FileFault::flush}) {
        int failures = 0;
        for (int n = 1; n <= 8; ++n) {
            Rig rig(GetParam());
            std::string path = rig.put("PIC.JPG", original);
            rig.store("Hi");
            std::string notice;
            // Queued in every round, though it is used up only in those where the fault leads to a
            // notice.
            rig.at_key([&] { notice = row_text(11) + row_text(12); });
            pc::dos::inject_file_fault(kind, n, ENOSPC);
            write_jpeg_comment(rig.shell, path, false);
            pc::dos::clear_file_faults();
            std::string where = "fault " + std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(n);
            EXPECT_EQ(testing_support::file_names_in(rig.dir.path()), (std::vector<std::string>{"PIC.JPG"})) << where;
            // The write is judged by the key alone: if it was taken, a notice was shown and the
            // picture must be the original; if it is still queued, the write must be complete.
            // Nothing in between is accepted.
            if (rig.machine.input().done()) {
                ++failures;
                EXPECT_EQ(rig.bytes("PIC.JPG"), original) << where;
                bool named = notice.find("Error writing PIC.JPG") != std::string::npos ||
                             notice.find(format_message(msg::cannot_open, {""})) != std::string::npos;
                EXPECT_TRUE(named) << where << ": " << notice;
            } else {
                EXPECT_EQ(rig.bytes("PIC.JPG"), written) << where;
            }
        }
        // Shows that each kind of fault really struck at least once; otherwise eight undisturbed
        // writes would pass for a test of failures.
        EXPECT_GT(failures, 0) << "fault kind " << static_cast<int>(kind) << " never met the write";
    }
}

class JpegWrite : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, JpegWrite, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(JpegWrite, AWriteThatFailsShowsTheSystemsReason) {
    Rig rig;
    std::string path = rig.put("PIC.JPG", picture());
    rig.store("Hi");
    // The checks run during the wait for a key, while the notice is still on the screen.
    rig.at_key([] {
        std::string line = "Error writing PIC.JPG";
        std::string reason = std::strerror(ENOSPC);
        expect_file_error_notice(line, reason);
        EXPECT_EQ(attr_at(40, 11), color::attribute(color::yellow, color::black));
        // The key prompt, the longest line, stands in columns 27-51: the frame in 25 and 53.
        EXPECT_EQ(char_at(25, 12), 0xDB);
        EXPECT_EQ(char_at(53, 12), 0xDB);
        // The frame's top and bottom edges are half blocks, 0xDF in row 10 and 0xDC in row 14,
        // around the three lines in rows 11 to 13.
        EXPECT_EQ(char_at(40, 10), 0xDF);
        EXPECT_EQ(char_at(40, 14), 0xDC);
    });
    pc::dos::inject_file_fault(pc::dos::FileFault::rename, 1, ENOSPC);
    write_jpeg_comment(rig.shell, path, false);
    EXPECT_TRUE(rig.machine.input().done());
    EXPECT_EQ(rig.bytes("PIC.JPG"), picture());
}

// The new version cannot be made: the notice names the picture, as the file the
// user knows, never a work file.
TEST_P(JpegWrite, ANewVersionThatCannotBeMadeIsReportedByThePicturesName) {
    Rig rig;
    std::string path = rig.put("PIC.JPG", picture());
    rig.store("Hi");
    std::string notice;
    rig.at_key([&] { notice = row_text(11) + row_text(12); });
    // The first open for writing is the check that the picture may be written.
    pc::dos::inject_file_fault(pc::dos::FileFault::open_for_writing, 2, ENOSPC);
    write_jpeg_comment(rig.shell, path, false);
    pc::dos::clear_file_faults();
    // The text expected is the cannot-open message filled in with the bare name, without the drive
    // that the path carries.
    EXPECT_NE(notice.find(format_message(msg::cannot_open, {"PIC.JPG"})), std::string::npos) << notice;
    EXPECT_EQ(rig.bytes("PIC.JPG"), picture());
}

TEST_P(JpegWrite, APictureThatCannotBeOpenedOrIsNoJpegIsLeftAlone) {
    Rig rig;
    rig.store("Hi");
    rig.at_key([] {
        std::string line = "Error opening GONE.JPG";
        EXPECT_EQ(centred_text(12, line), line);
        EXPECT_EQ(attr_at(40, 12), color::attribute(color::yellow, color::black));
        // The line has 22 characters, so h is 11 and the frame's blocks stand in columns 27 and
        // 52.
        int h = static_cast<int>(line.size()) / 2;
        EXPECT_EQ(char_at(38 - h, 12), 0xDB);
        EXPECT_EQ(char_at(41 + h, 12), 0xDB);
    });
    write_jpeg_comment(rig.shell, "C:GONE.JPG", false);
    EXPECT_TRUE(rig.machine.input().done());

    // The file exists and can be opened, so this takes the other refusal: the notice for a file
    // that is no JPEG, which shows the path with its drive. The s suffix keeps the zero bytes
    // inside the literal.
    std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;"s;
    std::string path = rig.put("PIC.GIF", gif);
    rig.at_key([&] {
        std::string line = format_message(msg::not_a_jpeg, {path});
        EXPECT_EQ(centred_text(11, line), line);
        EXPECT_EQ(centred_text(12, get_message(msg::press_any_key)), get_message(msg::press_any_key));
    });
    write_jpeg_comment(rig.shell, path, false);
    EXPECT_TRUE(rig.machine.input().done());
    EXPECT_EQ(rig.bytes("PIC.GIF"), gif);
    EXPECT_EQ(testing_support::file_names_in(rig.dir.path()), (std::vector<std::string>{"PIC.GIF"}));
}

TEST_P(JpegWrite, AReadOnlyPictureStaysAsItIs) {
    // The superuser may write any file: the save runs as an ordinary user.
    const std::optional<std::string> failures = testing_support::run_unprivileged([] {
        Rig rig;
        std::string path = rig.put("PIC.JPG", picture());
        fs::permissions(rig.dir.path() / "PIC.JPG", fs::perms(0444));
        rig.store("Hi");
        std::string notice;
        rig.at_key([&] { notice = row_text(11); });
        write_jpeg_comment(rig.shell, path, false);
        std::string out;
        if (notice.find("Error writing PIC.JPG") == std::string::npos) out += "the notice was: " + notice + "; ";
        if (!rig.machine.input().done()) out += "keys were left over; ";
        if (rig.bytes("PIC.JPG") != picture()) out += "the picture changed; ";
        return out;
    });
    ASSERT_TRUE(failures) << "the unprivileged run did not end normally";
    EXPECT_EQ(*failures, "");
}

TEST_P(JpegWrite, APathLongerThanEightyBytesWorks) {
    Rig rig;
    // Nine names of 8 characters and eight slashes make 80; with the drive in front and the file
    // name behind, the path has 90 characters.
    std::string deep = "A1234567/B1234567/C1234567/D1234567/E1234567/F1234567/G1234567/H1234567/I1234567";
    std::string path = rig.put(deep + "/PIC.JPG", picture());
    ASSERT_GT(path.size(), 80u);
    rig.store("Hi");
    write_jpeg_comment(rig.shell, path, false);
    EXPECT_EQ(rig.bytes(deep + "/PIC.JPG"), picture(0xC0, com("Hi")));
    EXPECT_EQ(testing_support::file_names_in(rig.dir.path() / deep), (std::vector<std::string>{"PIC.JPG"}));

    PictureSize size;
    EXPECT_TRUE(jpeg_dimensions(rig.shell, path, &size));
    EXPECT_EQ(size.width, 640);

    // Its notices are cut to the screen.
    rig.keys(2);
    std::string other = rig.put(deep + "/NOT.JPG", "no picture here");
    write_jpeg_comment(rig.shell, other, false);
    EXPECT_EQ(copy_jpeg_comment(rig.shell, other, true), 0);
    EXPECT_TRUE(rig.machine.input().done());
    EXPECT_EQ(rig.bytes(deep + "/NOT.JPG"), "no picture here");
}

// ---- damaged and strange files, for all three operations ----

class JpegDamaged : public shell_test::StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, JpegDamaged, shell_test::store_forms(), shell_test::store_form_name);

TEST_P(JpegDamaged, WalksThatCannotFinishEndInANoticeAndChangeNothing) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A length field counts itself, so 0 and 1 are impossible values and give the walk no way
    // forward. The fourth case announces 0x20, or 32, bytes but supplies only nine after the
    // field. The last two are well formed as far as they go and simply end before a marker at
    // which the walk could stop.
    const Case cases[] = {
        {"a length of 0", soi + "\xFF\xE0\x00\x00"s + frame(0xC0, 8, 8) + scan},
        {"a length of 1", soi + "\xFF\xE1\x00\x01"s + frame(0xC0, 8, 8) + scan},
        {"the end inside a length field", soi + "\xFF\xE0\x00"s},
        {"the end inside a segment", soi + app0 + "\xFF\xFE\x00\x20only part"s},
        {"the end before any frame or scan", soi + app0 + dqt},
        {"only the start of image", soi},
    };
    for (const auto& c : cases) {
        // A new machine for each case, so a key left over from one can't answer the notice of the
        // next.
        Rig rig;
        std::string path = rig.put("BAD.JPG", c.bytes);
        rig.store("Hi");
        // Each of the three operations walks the picture anew and must show its own notice, so
        // each gets its own check and key.
        rig.at_key([&] { expect_unreadable_notice(rig); });
        write_jpeg_comment(rig.shell, path, false);
        EXPECT_TRUE(rig.machine.input().done()) << c.what;
        EXPECT_EQ(rig.bytes("BAD.JPG"), c.bytes) << c.what;
        EXPECT_EQ(testing_support::file_names_in(rig.dir.path()), (std::vector<std::string>{"BAD.JPG"})) << c.what;

        rig.at_key([&] { expect_unreadable_notice(rig); });
        EXPECT_FALSE(jpeg_dimensions(rig.shell, path, nullptr)) << c.what;
        EXPECT_TRUE(rig.machine.input().done()) << c.what;

        rig.at_key([&] { expect_unreadable_notice(rig); });
        EXPECT_EQ(copy_jpeg_comment(rig.shell, path, true), 0) << c.what;
        EXPECT_TRUE(rig.machine.input().done()) << c.what;
    }
}

TEST_P(JpegDamaged, RandomBytesNeverHangOrLoseThePicture) {
    // The fixed seed gives the same bytes on every run, so a failing round number is enough to
    // bring the failure back.
    std::mt19937 random(20240611);
    for (int round = 0; round < 40; ++round) {
        std::string bytes(static_cast<size_t>(1 + random() % 3000), '\0');
        // At least a quarter of the bytes become 0xFF, so the walk meets many markers instead of
        // long stretches of stray bytes.
        for (char& b : bytes) b = static_cast<char>(random() % 4 == 0 ? 0xFF : random());
        // Every other round gets 0xD8 as its second byte to pass the check for a JPEG, which
        // accepts any first byte, and so reaches the walk itself. The other rounds mostly test the
        // refusal.
        if (round % 2 == 0 && bytes.size() > 1) bytes[1] = '\xD8';
        Rig rig;
        std::string path = rig.put("RND.JPG", bytes);
        rig.store("Hi");
        // A generous supply for the write, the size and both copies of this round, since random
        // data may bring up any number of notices and pauses.
        rig.keys(200);
        write_jpeg_comment(rig.shell, path, false);
        std::string after = rig.bytes("RND.JPG");
        // Both outcomes are allowed: a refused picture must be unchanged, while a changed one must
        // begin with a whole start of image and contain the complete "Hi" segment.
        if (after != bytes) {
            EXPECT_EQ(after.substr(0, 2), soi) << "round " << round;
            EXPECT_NE(after.find("\xFF\xFE\x00\x04Hi"s), std::string::npos) << "round " << round;
        }
        EXPECT_EQ(testing_support::file_names_in(rig.dir.path()), (std::vector<std::string>{"RND.JPG"})) << "round " << round;
        PictureSize size;
        jpeg_dimensions(rig.shell, path, &size);
        copy_jpeg_comment(rig.shell, path, true);
        rig.shell.target_name = "C:OUT.TXT";
        copy_jpeg_comment(rig.shell, path, false);
    }
}

// ---- showing and copying ----

TEST(JpegShow, EveryCommentIsShownInTurnThroughTheTextScreen) {
    Rig rig;
    // Control characters and printf directives are glyphs like any other byte.
    std::string second = "Second %s %d\r\nline \x1B[2J\x07 end";
    // The third comment follows the scan, where the walk has already stopped. The script has
    // checks and keys for two pauses only.
    std::string path = rig.put("TWO.JPG", picture(0xC0, com("First") + com(second)) + com("after the scan"));
    const int panel = rig.shell.config.panel_background;
    rig.at_key([&] {
        EXPECT_EQ(text_at(1, 1, 6), "First ");
        EXPECT_EQ(attr_at(1, 1), color::attribute(color::white, panel));
        std::string pause = get_message(msg::pause_frame) + get_message(msg::press_any_key) + get_message(msg::pause_frame);
        EXPECT_EQ(centred_text(25, pause), pause);
        EXPECT_EQ(attr_at(40, 25), color::attribute(color::yellow, panel));
    });
    // The second comment starts at the top left again, so each one gets a cleared screen. "%s %d"
    // must appear as typed, and the escape sequence must fill cells and not act on the screen.
    rig.at_key([&] {
        EXPECT_EQ(row_text(1).substr(0, 13), "Second %s %d ");
        EXPECT_EQ(text_at(1, 2, 5), "line ");
        EXPECT_EQ(char_at(6, 2), 0x1B);
        EXPECT_EQ(text_at(7, 2, 4), "[2J ");
        EXPECT_EQ(row_text(3).find_first_not_of(' '), std::string::npos);
    });
    // Showing answers 0 even when it succeeds; 1 is kept for copies, as the tests below expect.
    EXPECT_EQ(copy_jpeg_comment(rig.shell, path, true), 0);
    EXPECT_TRUE(rig.machine.input().done());
    // The screen is cleared after the last pause.
    EXPECT_EQ(row_text(1).find_first_not_of(' '), std::string::npos);
}

TEST(JpegShow, EveryLineEndStartsTheNextLineAtTheLeft) {
    for (const auto& c : shell_test::line_end_cases()) {
        SCOPED_TRACE(c.name);
        Rig rig;
        std::string path = rig.put("LINES.JPG", picture(0xC0, com(c.comment)));
        rig.at_key([&] { shell_test::expect_rows(c); });
        EXPECT_EQ(copy_jpeg_comment(rig.shell, path, true), 0);
        EXPECT_TRUE(rig.machine.input().done());
    }
}

TEST(JpegShow, CopiesAppendEachCommentAfterABlankLinePair) {
    Rig rig;
    // The explicit length keeps the zero byte in the comment: the copy has to carry it over and
    // not end the text there. The comment after the scan is not copied.
    std::string path = rig.put("TWO.JPG", picture(0xC0, com("one") + com(std::string("t\0wo", 4))) + com("late"));
    rig.shell.target_name = "C:OUT.TXT";
    EXPECT_EQ(copy_jpeg_comment(rig.shell, path, false), 1);
    // The two line ends go before each comment, the first included, and nothing follows the last
    // one.
    EXPECT_EQ(rig.bytes("OUT.TXT"), "\r\n\r\none\r\n\r\nt\0wo"s);

    // A file that is there already is not touched.
    rig.at_key([&] {
        std::string line = "C:OUT.TXT already exists";
        int d = centred_column(line);
        EXPECT_EQ(text_at(d, 11, static_cast<int>(line.size())), line);
        EXPECT_EQ(text_at(27, 12, message_length(msg::press_any_key)), get_message(msg::press_any_key));
        EXPECT_EQ(attr_at(d, 11), color::attribute(color::yellow, color::black));
        EXPECT_EQ(char_at(25, 10), 0xDB);
        EXPECT_EQ(char_at(53, 13), 0xDB);
    });
    EXPECT_EQ(copy_jpeg_comment(rig.shell, path, false), 0);
    EXPECT_TRUE(rig.machine.input().done());
    EXPECT_EQ(rig.bytes("OUT.TXT"), "\r\n\r\none\r\n\r\nt\0wo"s);
}

// A copy that fails on its text file stops there, and leaves the file as it
// found it: one it made is gone, one that was there (a print's own temporary)
// is cut back to its length.
TEST(JpegShow, AnAppendThatFailsIsReportedAndLeavesTheFileAsItWas) {
    struct Case {
        pc::dos::FileFault fault;
        int nth;
        CopyTarget target;
        // An empty string is not the same as nullptr: it means a file that exists with length 0,
        // which must still exist after the failure.
        const char* before;  // nullptr: no file
        std::string headline;
    };
    // The third and fourth writes fail only after earlier ones have gone through, so there is
    // something to undo: the new file has to vanish, and the one holding "old" must be cut back to
    // those three bytes. In the last case all the text is written and only the closing fails,
    // which must count as a failure too.
    const Case cases[] = {
        {pc::dos::FileFault::open_for_writing, 1, CopyTarget::new_file, nullptr, "Error creating temp file"},
        {pc::dos::FileFault::write, 3, CopyTarget::new_file, nullptr, "Error writing C:OUT.TXT"},
        {pc::dos::FileFault::write, 4, CopyTarget::own_temporary, "old", "Error writing C:OUT.TXT"},
        // The picture is closed first.
        {pc::dos::FileFault::close, 2, CopyTarget::own_temporary, "", "Error writing C:OUT.TXT"},
    };
    for (const auto& c : cases) {
        Rig rig;
        std::string path = rig.put("TWO.JPG", picture(0xC0, com("one") + com("two")));
        if (c.before) rig.put("OUT.TXT", c.before);
        rig.shell.target_name = "C:OUT.TXT";
        rig.at_key([&] {
            std::string reason = std::strerror(ENOSPC);
            expect_file_error_notice(c.headline, reason);
            EXPECT_EQ(attr_at(40, 11), color::attribute(color::yellow, color::black));
        });
        pc::dos::inject_file_fault(c.fault, c.nth, ENOSPC);
        EXPECT_EQ(copy_jpeg_comment(rig.shell, path, false, c.target), 0) << c.headline;
        EXPECT_TRUE(rig.machine.input().done()) << c.headline;
        // The file may exist afterwards only if it did before.
        EXPECT_EQ(std::filesystem::exists(rig.dir.path() / "OUT.TXT"), c.before != nullptr) << c.headline;
        if (c.before) {
            EXPECT_EQ(rig.bytes("OUT.TXT"), c.before) << c.headline;
        }
    }
}

TEST(JpegShow, APictureWithoutACommentSaysSo) {
    Rig rig;
    // The comment after the scan does not count: the picture is reported as having none.
    std::string path = rig.put("NONE.JPG", picture() + com("after the scan"));
    auto notice = [&] {
        const auto& c = rig.shell.config;
        int h = message_length(msg::no_comment) / 2;
        EXPECT_EQ(centred_text(11, get_message(msg::no_comment)), get_message(msg::no_comment));
        EXPECT_EQ(centred_text(12, get_message(msg::press_any_key)), get_message(msg::press_any_key));
        EXPECT_EQ(attr_at(40, 11), color::attribute(c.popup_color, c.popup_background));
        EXPECT_EQ(char_at(37 - h, 10), 0xDA);
        EXPECT_EQ(char_at(41 + h, 13), 0xD9);
    };
    rig.at_key(notice);
    EXPECT_EQ(copy_jpeg_comment(rig.shell, path, true), 0);
    EXPECT_TRUE(rig.machine.input().done());

    rig.shell.target_name = "C:OUT.TXT";
    rig.at_key(notice);
    // A copy with nothing to copy still answers 1 and makes no file, so a caller can't take 1 as a
    // sign that the target exists.
    EXPECT_EQ(copy_jpeg_comment(rig.shell, path, false), 1);
    EXPECT_TRUE(rig.machine.input().done());
    EXPECT_FALSE(fs::exists(rig.dir.path() / "OUT.TXT"));
}

TEST(JpegShow, OpenFailuresAndFilesThatAreNoJpeg) {
    Rig rig;
    // When showing, an open failure is written at the top left of the screen, with the path as
    // given and the system's reason below it, and not in a framed notice.
    EXPECT_EQ(copy_jpeg_comment(rig.shell, "C:GONE.JPG", true), 0);
    EXPECT_EQ(text_at(1, 1, 24), "Error opening C:GONE.JPG");
    EXPECT_EQ(text_at(1, 2, static_cast<int>(std::strlen(std::strerror(ENOENT)))), std::strerror(ENOENT));
    EXPECT_EQ(attr_at(1, 1), color::attribute(color::yellow, color::blue));
    EXPECT_TRUE(rig.machine.input().done());  // no key awaited

    std::string path = rig.put("FAKE.JPG", "GIF89a not a jpeg");
    rig.at_key([&] {
        const auto& c = rig.shell.config;
        std::string line = format_message(msg::not_a_jpeg, {path});
        // The line, 29 long, stands in columns 25-53: the frame in 23 and, as it always
        // was, 57.
        ASSERT_EQ(line.size(), 29u);
        EXPECT_EQ(centred_text(11, line), line);
        EXPECT_EQ(centred_text(12, get_message(msg::press_any_key)), get_message(msg::press_any_key));
        EXPECT_EQ(attr_at(40, 12), color::attribute(c.popup_color, c.popup_background));
        EXPECT_EQ(char_at(23, 10), 0xDA);
        EXPECT_EQ(char_at(57, 13), 0xD9);
    });
    EXPECT_EQ(copy_jpeg_comment(rig.shell, path, true), 0);
    EXPECT_TRUE(rig.machine.input().done());
}

// ---- sizes ----

TEST(JpegSize, FromTheFirstFrameOfEveryKind) {
    Rig rig;
    struct Case {
        uint8_t marker;
        int width, height;
    };
    // The sizes try both bytes of each field: 65535 is the largest width 16 bits can hold, and
    // 70000 % 65536 is 4464, or 0x1170, where swapped bytes would show.
    for (Case c : {Case{0xC0, 640, 480}, Case{0xC2, 65535, 1}, Case{0xC9, 300, 70000 % 65536}}) {
        // The comment before the frame makes the walk step over a segment it does not need.
        std::string path = rig.put("S.JPG", soi + app0 + com("x") + frame(c.marker, c.width, c.height) + dht + scan);
        PictureSize size;
        EXPECT_TRUE(jpeg_dimensions(rig.shell, path, &size));
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    EXPECT_TRUE(rig.machine.input().done());

    std::string path = rig.put("P.JPG", picture(0xC2));
    rig.at_key([&] {
        const auto& c = rig.shell.config;
        EXPECT_EQ(centred_text(11, "Dimensions:"), "Dimensions:");
        EXPECT_EQ(centred_text(12, "640 x 480"), "640 x 480");
        EXPECT_EQ(attr_at(40, 12), color::attribute(c.popup_color, c.popup_background));
        EXPECT_EQ(char_at(32, 10), 0xDA);
        EXPECT_EQ(char_at(46, 13), 0xD9);
    });
    // Without a place for the result the size is shown in a box that waits for a key; with one, as
    // in the loop above, it is returned silently.
    EXPECT_TRUE(jpeg_dimensions(rig.shell, path, nullptr));
    EXPECT_TRUE(rig.machine.input().done());
}

TEST(JpegSize, NoticesWhenThereIsNoSizeToShow) {
    Rig rig;
    rig.at_key([] {
        std::string line = "Error opening GONE.JPG";
        std::string reason = std::strerror(ENOENT);
        expect_file_error_notice(line, reason);
        EXPECT_EQ(attr_at(40, 11), color::attribute(color::yellow, color::black));
        // The reason, 25 long, stands in columns 27-51: the frame in 25 and 53.
        EXPECT_EQ(char_at(25, 11), 0xDB);
        EXPECT_EQ(char_at(53, 11), 0xDB);
    });
    EXPECT_FALSE(jpeg_dimensions(rig.shell, "C:GONE.JPG", nullptr));

    std::string path = rig.put("NOFRAME.JPG", soi + app0 + "\xFF\xD9"s);
    rig.at_key([&] { expect_unreadable_notice(rig); });
    // The sevens are a marker: a failed call must leave the caller's size as it was. A notice
    // comes up here although a result was asked for, so only success is silent.
    PictureSize size{7, 7};
    EXPECT_FALSE(jpeg_dimensions(rig.shell, path, &size));
    EXPECT_EQ(size.width, 7);

    path = rig.put("FAKE.JPG", "not a jpeg");
    rig.at_key([&] { EXPECT_EQ(centred_text(11, format_message(msg::not_a_jpeg, {path})), format_message(msg::not_a_jpeg, {path})); });
    EXPECT_FALSE(jpeg_dimensions(rig.shell, path, nullptr));
    EXPECT_TRUE(rig.machine.input().done());
}

// ---- with the JPEG library ----

TEST(JpegLibrary, CommentsTheLibraryWroteAreShownAndCopied) {
    Rig rig;
    for (bool progressive : {false, true}) {
        std::string path = rig.put("LIB.JPG", library_jpeg(33, 17, progressive, {"from the library", "second %d"}));
        // The checks are used up in order, one for each comment's pause.
        rig.at_key([] { EXPECT_EQ(text_at(1, 1, 16), "from the library"); });
        rig.at_key([] { EXPECT_EQ(text_at(1, 1, 9), "second %d"); });
        EXPECT_EQ(copy_jpeg_comment(rig.shell, path, true), 0);
        EXPECT_TRUE(rig.machine.input().done());

        // The second pass would otherwise be refused, since a copy does not touch a file that is
        // there already. In the first pass there is nothing to remove, which fs::remove does not
        // treat as an error.
        fs::remove(rig.dir.path() / "OUT.TXT");
        rig.shell.target_name = "C:OUT.TXT";
        EXPECT_EQ(copy_jpeg_comment(rig.shell, path, false), 1);
        EXPECT_EQ(rig.bytes("OUT.TXT"), "\r\n\r\nfrom the library\r\n\r\nsecond %d");

        PictureSize size;
        EXPECT_TRUE(jpeg_dimensions(rig.shell, path, &size));
        EXPECT_EQ(size.width, 33);
        EXPECT_EQ(size.height, 17);
    }
}

TEST_P(JpegForms, TheLibraryReadsTheCommentPictraWroteAndThePictureIsUnchanged) {
    Rig rig(GetParam());
    rig.store("Written by Pictra\r\nline two");
    for (bool progressive : {false, true}) {
        std::string original = library_jpeg(40, 24, progressive, {"old"});
        // Decoded before the write as the reference: afterwards the size and every pixel must be
        // the same, and only the list of comments may have grown.
        LibraryView before = library_read(original);
        ASSERT_TRUE(before.ok);
        std::string path = rig.put("LIB.JPG", original);
        write_jpeg_comment(rig.shell, path, false);
        LibraryView after = library_read(rig.bytes("LIB.JPG"));
        ASSERT_TRUE(after.ok);
        // The old comment stays first, and the line end inside the new one is stored byte for
        // byte.
        EXPECT_EQ(after.comments, (std::vector<std::string>{"old", "Written by Pictra\r\nline two"}));
        EXPECT_EQ(after.width, 40u);
        EXPECT_EQ(after.height, 24u);
        EXPECT_EQ(after.pixels, before.pixels);
    }
}
