// P on comments of both encodings: the printer gets the comment in the
// encoding its definition names in control string 3, the disk print the
// comment's own bytes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/shell/gif_fixtures.h"
#include "tests/shell/printer_fixtures.h"
#include "tests/support/file_contents.h"
#include "uilib/key_codes.h"

using namespace printer_fixtures;
using gif_fixtures::comment_extension;
using gif_fixtures::header;
using gif_fixtures::image;
using gif_fixtures::trailer;

namespace {

// Prints GIF comments in either encoding and compares the bytes that arrive at the port or in the
// text file. The table test names the encoding in control string 3 and leaves the other strings
// and the font empty, so the expected job has no control sequence, just the converted text. It
// removes the port file in each round because jobs add up there. The disk test sets up no printer
// at all.
class PrintEncoding : public PrinterTest {};

TEST_F(PrintEncoding, ThePrinterGetsTheCommentInItsDefinitionsEncoding) {
    struct Case {
        const char* name;
        std::string comment;
        std::string control_3;
        std::string printed;
    };
    // The accented letter C3 A9 has a code page 437 byte, 82. The ideograph and the bullet, three
    // bytes each, are both expected as the single byte FE.
    const std::string utf8 = "Caf\xC3\xA9 \xE6\x97\xA5\r\n\xE2\x80\xA2";
    // Only the name UTF-8 in string 3 selects that encoding; an empty string and other bytes both
    // give code page 437. The byte 01 passes through unchanged in both directions tested.
    const Case cases[] = {
        {"UTF-8 to code page 437", utf8, "", "Caf\x82 \xFE\r\n\xFE"},
        {"UTF-8 to another name, code page 437", utf8, "\x1b\x33\x18", "Caf\x82 \xFE\r\n\xFE"},
        {"UTF-8 to UTF-8", utf8, "UTF-8", utf8},
        {"code page 437 to UTF-8", "Caf\x82\x01", "UTF-8", "Caf\xC3\xA9\x01"},
        {"code page 437 to code page 437", "Caf\x82\x01", "", "Caf\x82\x01"},
        {"ASCII to UTF-8", "Hello", "UTF-8", "Hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.dir.file("pics/NOTE.GIF", header() + comment_extension(c.comment) + image() + trailer);
        std::filesystem::remove(files.lpt1);
        boot();
        program_file("PICTRA.GPD", list_record("EXAMPLE.GPD", "Example printer"));
        program_file("EXAMPLE.GPD", definition({"", "", c.control_3, ""}, {{"Only font", ""}}));
        program_file("DEFAULT.GPD", choice('1', "EXAMPLE.GPD"));
        input().key('p').key('p');
        finish();
        EXPECT_EQ(printed(), sent("", c.printed));
        machine.reset();
    }
}

TEST_F(PrintEncoding, TheDiskPrintWritesTheCommentsOwnBytes) {
    const std::string utf8 = "Caf\xC3\xA9 \xE6\x97\xA5";
    files.dir.file("pics/NOTE.GIF", header() + comment_extension(utf8) + image() + trailer);
    boot();
    input().key('p').key('d').keys("NOTE.TXT").key(key::enter);
    finish();
    EXPECT_EQ(testing_support::file_contents(files.pics / "NOTE.TXT"), utf8);
}

}  // namespace
