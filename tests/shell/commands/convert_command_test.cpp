// T through the whole shell with the real converters: the file made beside the
// picture under the name a Linux user expects, the GIF's comment carried into
// its JPEG, the question before a file of that name is replaced, and nothing
// lost or left behind when a conversion cannot be made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "platform/dos/dos_faults.h"
#include "tests/shell/child_programs.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/jpeg_library.h"
#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "tests/support/file_contents.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

// A 1x1 GIF with its comment extension, when a comment is given.
std::string gif(const std::string& signature, const std::string* comment) {
    using namespace gif_fixtures;
    return header(signature) + (comment ? comment_extension(*comment) : "") + image() + trailer;
}

bool convert_row_has(int y, const std::string& text) { return row_text(y).find(text) != std::string::npos; }

class ConvertCommand : public StoreForms {
protected:
    TempDir dir;
    ProgramDir programs{dir, {"packor", "unpackor"}, false};
    fs::path pics = dir.dir("pics");

    // Runs the shell in pics: the cursor down `downs` names, T, then the keys,
    // each only once the shell waits for one (a key typed while a converter
    // runs would stop it).
    void convert(int downs, const std::vector<int>& keys = {}) {
        HeadlessPc machine("", pics, programs.pictra());
        for (int i = 0; i < downs; ++i) machine.input().key(key::down);
        machine.input().key('t');
        for (int k : keys) machine.input().check([] {}).key(k);
        machine.input().check([] {}).key(key::f3);
        EXPECT_EQ(run_shell(), 0);
    }
    void expect_nothing_beside() const {
        EXPECT_TRUE(hidden_temporaries(pics).empty());
        EXPECT_TRUE(hidden_temporaries(programs.bin).empty());
    }
};
INSTANTIATE_TEST_SUITE_P(Stores, ConvertCommand, store_forms(), store_form_name);

TEST_P(ConvertCommand, AGifsJpegCarriesItsCommentUnderTheExpectedName) {
    const std::string comment = "ABC";
    dir.file("pics/My Photo.gif", gif("GIF89a", &comment));
    convert(1);
    const LibraryView made = library_read(file_contents(pics / "My Photo.jpg"));
    ASSERT_TRUE(made.ok);
    EXPECT_EQ(made.comments, std::vector<std::string>{"ABC"});
    EXPECT_EQ(made.width, 1u);
    expect_nothing_beside();
}

// A GIF87a holds no comment and gets no notice; a GIF89a without one shows the
// no-comment notice over the conversion box, where the converter's progress
// stands; a JPEG's GIF carries nothing.
TEST_P(ConvertCommand, WhatIsCarriedAndWhatIsSaid) {
    dir.file("pics/OLD.GIF", gif("GIF87a", nullptr));
    convert(1);
    const LibraryView old_made = library_read(file_contents(pics / "OLD.JPG"));
    ASSERT_TRUE(old_made.ok);
    EXPECT_TRUE(old_made.comments.empty());

    fs::remove(pics / "OLD.GIF");
    fs::remove(pics / "OLD.JPG");
    dir.file("pics/BARE.GIF", gif("GIF89a", nullptr));
    {
        HeadlessPc machine("", pics, programs.pictra());
        machine.input().key(key::down).key('t').check([] {
            EXPECT_TRUE(convert_row_has(11, get_message(msg::no_comment)));
            // Under the notice: the conversion box with its line.
            EXPECT_EQ(char_at(16, 10), 0xDA);
            EXPECT_EQ(char_at(62, 14), 0xD9);
            EXPECT_EQ(text_at(17, 11, 7), "     Co");
            EXPECT_EQ(attr_at(22, 11), color::attribute(color::black, color::light_gray));
        });
        machine.input().key('x').key(key::f3);
        EXPECT_EQ(run_shell(), 0);
    }
    const LibraryView bare_made = library_read(file_contents(pics / "BARE.JPG"));
    ASSERT_TRUE(bare_made.ok);
    EXPECT_TRUE(bare_made.comments.empty());

    dir.file("pics/SHOT.JPG", library_jpeg(8, 8, false, {"not carried"}));
    convert(3);  // .., BARE.GIF, BARE.JPG, SHOT.JPG
    const std::string made_gif = file_contents(pics / "SHOT.GIF");
    EXPECT_EQ(made_gif.substr(0, 6), "GIF87a");
    EXPECT_EQ(made_gif.find("not carried"), std::string::npos);
    expect_nothing_beside();
}

// A file of the new file's name is replaced only after a yes, and only by a
// complete picture.
TEST_P(ConvertCommand, AFileThereIsReplacedOnlyAfterAYes) {
    const std::string comment = "new";
    dir.file("pics/A.GIF", gif("GIF89a", &comment));
    for (const int answer : {int{'n'}, int{key::escape}, int{'y'}}) {
        SCOPED_TRACE(answer);
        dir.file("pics/A.JPG", "another picture");
        HeadlessPc machine("", pics, programs.pictra());
        machine.input().key(key::down).key('t').check([] {
            EXPECT_TRUE(convert_row_has(11, get_message(msg::conversion_target_exists)));
            EXPECT_TRUE(convert_row_has(12, "A.JPG"));
            EXPECT_TRUE(convert_row_has(13, get_message(msg::replace_it_question) + "  <Y>  <N>"));
        });
        machine.input().key(answer).check([] {}).key(key::f3);
        EXPECT_EQ(run_shell(), 0);
        const std::string now = file_contents(pics / "A.JPG");
        if (answer == 'y') {
            EXPECT_EQ(library_read(now).comments, std::vector<std::string>{"new"});
        } else {
            EXPECT_EQ(now, "another picture");
        }
        expect_nothing_beside();
    }
}

// A converter that cannot be started, or that fails, or a new file that cannot
// take its place: the box says why, the file there stays as it was, nothing is
// left beside it.
TEST_P(ConvertCommand, NothingIsLostWhenNoPictureIsMade) {
    const std::string comment = "x";
    dir.file("pics/A.GIF", gif("GIF89a", &comment));
    struct Case {
        const char* what;
        int reason;  // the start failure's message, or 0
    };
    for (const Case c : {Case{"missing", msg::converter_not_found}, Case{"not a program", msg::converter_damaged},
                         Case{"no memory to start it", msg::not_enough_memory}, Case{"failing", 0},
                         Case{"rename fails", 0}, Case{"a write fails", 0}}) {
        SCOPED_TRACE(c.what);
        dir.file("pics/A.JPG", "another picture");
        fs::remove(programs.bin / "packor");
        const std::string what = c.what;
        if (what == "not a program") dir.file("bin/packor", "data");
        if (what == "failing") {
            chmod(dir.file("bin/packor", "#!/bin/sh\nexit 1\n").c_str(), 0755);
        }
        if (what == "rename fails" || what == "no memory to start it" || what == "a write fails")
            fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "packor", programs.bin / "packor");
        HeadlessPc machine("", pics, programs.pictra());
        if (what == "rename fails") pc::dos::inject_file_fault(pc::dos::FileFault::rename, 1, EACCES);
        if (what == "no memory to start it") pc::dos::inject_file_fault(pc::dos::FileFault::spawn, 1, ENOMEM);
        // The shell's own first write once the question is answered: the JPEG
        // with the comment carried in (the swap files are written at other times).
        machine.input().key(key::down).key('t').check([&] {
            if (what == "a write fails") pc::dos::inject_file_fault(pc::dos::FileFault::write, 1, ENOSPC);
        });
        machine.input().key('y').check([&] {
            if (c.reason != 0) {
                EXPECT_TRUE(convert_row_has(11, get_message(msg::converter_cannot_start)));
                EXPECT_TRUE(convert_row_has(12, get_message(c.reason)));
            }
            if (what == "rename fails" || what == "a write fails") {
                EXPECT_TRUE(convert_row_has(11, "Error writing"));
            }
        });
        machine.input().key('x').key(key::f3);
        EXPECT_EQ(run_shell(), 0);
        pc::dos::clear_file_faults();
        EXPECT_EQ(file_contents(pics / "A.JPG"), "another picture");
        expect_nothing_beside();
    }
}

}  // namespace
