/*
 * Checks how numbered messages are read from the program's .MSG file, put on the screen, and
 * reported when the file cannot be used. The file's first byte is the record size, and message n
 * starts at 1 + n * size. The tests write such files into a temporary directory and point the
 * shared program path at them, from which the file's name is derived. A missing or damaged file
 * ends the program with status 1 after an error screen and a key, so those calls run inside
 * status_of.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/hardware/text_screen.h"
#include "platform/machine.h"
#include "tests/support/headless_pc.h"
#include "tests/support/program_run.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

using testing_support::attr_at;
using testing_support::char_at;
using testing_support::row_text;
using testing_support::status_of;
using testing_support::text_at;

namespace {

// A message file of fixed records: the size byte, then each text padded with
// NULs (or with the given padding byte) to the record size.
std::string message_file(int record_size, std::initializer_list<std::string> texts, char padding = '\0') {
    std::string bytes(1, static_cast<char>(record_size));
    for (const std::string& text : texts) {
        // Longer text is cut and shorter text padded, so each record has exactly the size
        // announced in the first byte and the offsets of later messages stay right.
        std::string record = text.substr(0, static_cast<size_t>(record_size));
        record.resize(static_cast<size_t>(record_size), padding);
        bytes += record;
    }
    return bytes;
}

// Builds the full row expected for a centred line. 27 characters give (80 - 27) / 2 - 1 = 25, an
// index from 0, so the text starts in column 26. The formula holds up to 78 characters; beyond
// that the index turns negative.
std::string centred(const std::string& text) {
    std::string row(80, ' ');
    row.replace(static_cast<size_t>((80 - static_cast<int>(text.size())) / 2 - 1), text.size(), text);
    return row;
}

class MessageFile : public ::testing::Test {
protected:
    testing_support::HeadlessPc machine;
    testing_support::TempDir dir;

    void SetUp() override { set_message_program_path(dos_path_of("PICTRA")); }
    // The program path is shared by the whole test binary and must not keep pointing into the
    // removed directory.
    void TearDown() override { set_message_program_path(pc::dos::program_path()); }

    std::string dos_path_of(const std::string& name) {
        const std::optional<std::string> directory = pc::dos::dos_path(dir.path().string());
        // An ASSERT macro cannot be used in a function that returns a value, so a missing DOS path
        // is reported by throwing.
        if (!directory) throw std::runtime_error("the temporary directory has no DOS path");
        return *directory + "\\" + name;
    }

    void expect_failure_screen(const std::string& headline, const std::string& reason, const std::string& prompt) {
        EXPECT_EQ(row_text(11), centred(headline));
        EXPECT_EQ(row_text(12), centred("Reason: " + reason));
        EXPECT_EQ(row_text(13), centred(prompt));
        // Lies one column past the start of the headline, so the colour is read from inside the
        // text: 27 for a headline of 27 characters.
        const int start = (80 - static_cast<int>(headline.size())) / 2 + 1;
        EXPECT_EQ(attr_at(start, 11), color::attribute(color::yellow, color::black));
        // The rows around the three lines and at both ends of the screen must be blank, which
        // shows that the old contents were cleared.
        for (int y : {1, 10, 14, 25}) EXPECT_EQ(row_text(y), std::string(80, ' ')) << "row " << y;
        // The high four bits of an attribute hold the background, and 0 is black.
        for (int x : {1, 40, 80}) EXPECT_EQ(attr_at(x, 1) >> 4, 0) << "column " << x;
    }
};

// The size byte 0x28 is 40, so message 2 starts at 1 + 2 * 40 = 81 and message 3 at 121. The
// filling runs from '!' to 'z' and holds no NUL, so a message is its whole record.
TEST_F(MessageFile, RecordsFollowTheSizeByte) {
    std::string bytes(1, '\x28');
    for (int i = 0; i < 40 * 4; ++i) bytes += static_cast<char>('!' + i % 90);
    dir.file("PICTRA.MSG", bytes);
    EXPECT_EQ(get_message(2), bytes.substr(81, 40));
    EXPECT_EQ(get_message(0), bytes.substr(1, 40));
    EXPECT_EQ(get_message(3), bytes.substr(121, 40));
}

TEST_F(MessageFile, ANulEndsTheMessage) {
    dir.file("PICTRA.MSG", message_file(40, {"zero", "Twelve chars\0then more", "two"}));
    EXPECT_EQ(get_message(1), "Twelve chars");
    EXPECT_EQ(message_length(1), 12);
    EXPECT_EQ(get_message(2), "two");
}

TEST_F(MessageFile, SpacePaddingBelongsToTheMessageAndCentresWithIt) {
    dir.file("PICTRA.MSG", message_file(40, {"Hello", "World"}, ' '));
    EXPECT_EQ(get_message(1), "World" + std::string(35, ' '));
    EXPECT_EQ(message_length(1), 40);
    // Column -1 asks for centring. The padding counts, so 40 characters start at (80 - 40) / 2 =
    // 20 and end at 59; columns 19 and 60 keep their old colours.
    put_message_at(-1, 7, 1, color::white, color::green);
    EXPECT_EQ(char_at(19, 7), ' ');
    EXPECT_EQ(attr_at(19, 7), color::attribute(color::light_gray, color::black));
    EXPECT_EQ(text_at(20, 7, 5), "World");
    EXPECT_EQ(attr_at(20, 7), color::attribute(color::white, color::green));
    EXPECT_EQ(attr_at(59, 7), color::attribute(color::white, color::green));
    EXPECT_EQ(attr_at(60, 7), color::attribute(color::light_gray, color::black));
}

TEST_F(MessageFile, PutMessageWritesAtItsCell) {
    dir.file("PICTRA.MSG", message_file(20, {"first", "second"}));
    put_message_at(3, 4, 0, color::light_green, color::blue);
    EXPECT_EQ(text_at(3, 4, 6), "first ");
    EXPECT_EQ(attr_at(3, 4), color::attribute(color::light_green, color::blue));
    // Only the five characters of the message are written, in columns 3-7. The NUL padding of the
    // record colours no cells.
    EXPECT_EQ(attr_at(8, 4), color::attribute(color::light_gray, color::black));
}

TEST_F(MessageFile, FormatMessageFillsInTheArguments) {
    dir.file("PICTRA.MSG", message_file(30, {"%d files in %s"}));
    EXPECT_EQ(format_message(0, {3, "C:\\PICS"}), "3 files in C:\\PICS");
}

TEST_F(MessageFile, NameReplacesTheProgramsExtension) {
    dir.file("PICTRA.MSG", message_file(10, {"right"}));
    // A decoy: it would be read if .MSG were appended to the program's name instead of replacing
    // .EXE.
    dir.file("PICTRA.EXE.MSG", message_file(10, {"wrong"}));
    set_message_program_path(dos_path_of("PICTRA.EXE"));
    EXPECT_EQ(get_message(0), "right");
}

TEST_F(MessageFile, ADotInADirectoryIsNoExtension) {
    dir.file("OLD.DIR/PICTRA.MSG", message_file(10, {"inside"}));
    // Would be read if the extension were cut at the last dot of the whole path, since that dot
    // belongs to the directory OLD.DIR.
    dir.file("OLD.MSG", message_file(10, {"outside"}));
    set_message_program_path(dos_path_of("OLD.DIR\\PICTRA"));
    EXPECT_EQ(get_message(0), "inside");
}

// Only the returned text is limited to 79 characters. The distance between records stays the 100
// of the size byte, so message 2 still begins at byte 201.
TEST_F(MessageFile, OverlongRecordSizeKeepsTheFirstSeventyNineCharacters) {
    std::string bytes(1, static_cast<char>(100));
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>('A' + i % 26);
    dir.file("PICTRA.MSG", bytes);
    EXPECT_EQ(get_message(1), bytes.substr(101, 79));
    EXPECT_EQ(get_message(2), bytes.substr(201, 79));
    EXPECT_EQ(message_length(2), 79);
}

TEST_F(MessageFile, MissingFileEndsTheProgramAfterAKey) {
    pc::write_cursor_shape(0x26, 7);
    bool screen_seen = false;
    // Runs while the program waits for the key, so the error screen is seen before the exit can
    // change it.
    machine.input().check([&] {
        expect_failure_screen("Unable to open message file", "No such file or directory", "Press any key to continue");
        screen_seen = true;
    });
    machine.input().key('x');
    EXPECT_EQ(status_of([] { get_message(0); }), 1);
    EXPECT_TRUE(screen_seen);
    EXPECT_TRUE(machine.input().done());
    EXPECT_EQ(pc::bios().cursor_col, 0);
    // The BIOS counts from 0, so row 24 and column 0 are the start of the screen's last line.
    EXPECT_EQ(pc::bios().cursor_row, 24);
    EXPECT_EQ(pc::bios().cursor_start, 6);
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    int number;
    std::string reason;
};

// MessageFile is already a test fixture, so only the parameter interface is added to it.
class DamagedMessageFile : public MessageFile, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedMessageFile, EndsTheProgramWithTheReadErrorScreen) {
    const DamagedCase& c = GetParam();
    dir.file("PICTRA.MSG", c.bytes);
    // Something on the screen that the error screen clears.
    put_text_at(1, 1, "panel", color::white, color::blue);
    machine.input().key(' ');
    EXPECT_EQ(status_of([&] { get_message(c.number); }), 1);
    // Checked after the exit here, so the error screen must also still stand once the program has
    // ended.
    expect_failure_screen("Error reading from message file", c.reason, "Press any key to exit");
    EXPECT_EQ(pc::bios().cursor_row, 24);
    EXPECT_EQ(pc::bios().cursor_col, 0);
    EXPECT_EQ(pc::bios().cursor_start & 0x20, 0);
    EXPECT_TRUE(machine.input().done());
}

// Three records are numbered 0 to 2, so number 3 would start at byte 121, exactly the file's size.
// The truncated file keeps 60 of 81 bytes, which leaves 19 of record 1's 40: a partial record is
// refused, not returned short. The zero size needs an explicit length, as its literal begins with
// a NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedMessageFile,
    ::testing::Values(DamagedCase{"NumberPastTheEnd", message_file(40, {"a", "b", "c"}), 3,
                                  "message number past the end of the file"},
                      DamagedCase{"FarPastTheEnd", message_file(40, {"a"}), 30000,
                                  "message number past the end of the file"},
                      DamagedCase{"NegativeNumber", message_file(40, {"a"}), -1,
                                  "message number past the end of the file"},
                      DamagedCase{"TruncatedLastRecord", message_file(40, {"a", "b"}).substr(0, 60), 1,
                                  "message number past the end of the file"},
                      DamagedCase{"RecordSizeZero", std::string("\0abcdef", 7), 0, "invalid record size"},
                      DamagedCase{"EmptyFile", "", 0, "the message file is empty"}),
    [](const ::testing::TestParamInfo<DamagedCase>& param) { return std::string(param.param.name); });

}  // namespace
