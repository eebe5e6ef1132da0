// V on a JPEG, through the whole shell with the real converter: the picture is
// shown through a GIF in a temporary file of the program directory, which
// exists while the viewer runs and never after, however the command ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "tests/shell/child_programs.h"
#include "tests/shell/jpeg_library.h"
#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "tests/support/file_contents.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

class ViewJpeg : public StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, ViewJpeg, store_forms(), store_form_name);

TEST_P(ViewJpeg, ShowsTheConvertedGifAndLeavesNothing) {
    TempDir dir;
    ProgramDir programs(dir, {"unpackor"}, true);
    dir.file("pics/A.JPG", library_jpeg(16, 16, false, {"a comment"}));
    HeadlessPc machine("", dir.path() / "pics", programs.pictra());
    machine.input().key(key::down).key('v').check([&] { EXPECT_TRUE(hidden_temporaries(programs.bin).empty()); });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    const std::string log = file_contents(programs.log);
    // The viewer got a DOS path of a hidden file in the program directory.
    ASSERT_NE(log.find("\\.PICTRA-"), std::string::npos) << log;
    // While it ran, the one temporary there held the converter's GIF.
    const size_t given = log.find(".TMP");
    ASSERT_NE(given, std::string::npos) << log;
    EXPECT_EQ(log.find("\nGIF87a", given), log.find('\n', given)) << log;
    EXPECT_TRUE(hidden_temporaries(programs.bin).empty());
    EXPECT_TRUE(fs::exists(dir.path() / "pics" / "A.JPG"));
}

TEST_P(ViewJpeg, AMissingViewerOrConverterIsReportedAndLeavesNothing) {
    struct Case {
        bool converter, viewer;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.converter ? "no viewer" : "no converter");
        TempDir dir;
        ProgramDir programs(dir, {}, c.viewer);
        if (c.converter) std::filesystem::copy_file(std::filesystem::path(PICTRA_PROGRAM_DIR) / "unpackor", programs.bin / "unpackor");
        dir.file("pics/A.JPG", library_jpeg(16, 16, false, {}));
        HeadlessPc machine("", dir.path() / "pics", programs.pictra());
        machine.input().key(key::down).key('v').check([&] {
            // The messages are there once the shell has read its message file.
            const std::string row11 = c.converter ? "LUMAREX.TSK not found" : get_message(msg::converter_cannot_start);
            const std::string row12 = get_message(c.converter ? msg::press_any_key : msg::converter_not_found);
            EXPECT_NE(row_text(11).find(row11), std::string::npos) << row_text(11);
            EXPECT_NE(row_text(12).find(row12), std::string::npos) << row_text(12);
        });
        machine.input().key('x').key(key::f3);
        EXPECT_EQ(run_shell(), 0);
        EXPECT_TRUE(hidden_temporaries(programs.bin).empty());
        // Without its GIF there is nothing to show: the viewer is not started
        // (it showed only the shell's logo at the start).
        if (!c.converter) {
            EXPECT_EQ(file_contents(programs.log).find(".PICTRA-"), std::string::npos) << file_contents(programs.log);
        }
    }
}

}  // namespace

namespace {

// The real viewer on a file that is no GIF: its complaint, written on the
// screen it shares with the shell, went with that screen. The shell shows it
// after the viewer has ended, for one picture and in a slide show alike.
class ViewerComplaint : public StoreForms {};
INSTANTIATE_TEST_SUITE_P(Stores, ViewerComplaint, store_forms(), store_form_name);

TEST_P(ViewerComplaint, IsShownAfterTheViewerEnded) {
    struct Case {
        const char* name;
        std::vector<int> keys;  // from the bar on ".."
    };
    const std::vector<Case> cases = {
        {"one_picture", {key::down, 'v'}},
        {"slide_show", {key::down, key::space, 'v'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ProgramDir programs(dir, {}, false);
        fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / "lumarex", programs.bin / "lumarex");
        dir.file("bin/LUMAREX.CFG", "95");  // the adapter is settled: no question at the start
        // Text in which the shell's size check finds an image separator (the comma).
        dir.file("pics/b_text.gif", "This is plain text, not a picture at all.\n");
        HeadlessPc machine("", dir.path() / "pics", programs.pictra());
        auto& in = machine.input();
        for (int k : c.keys) in.key(k);
        in.check([] {
            EXPECT_NE(row_text(11).find("The viewer could not show"), std::string::npos) << row_text(11);
            EXPECT_NE(row_text(11).find("B_TEXT.GIF"), std::string::npos) << row_text(11);
            EXPECT_NE(row_text(12).find("The file does not seem to be in GIF format."), std::string::npos)
                << row_text(12);
            EXPECT_NE(row_text(13).find(get_message(msg::press_any_key)), std::string::npos) << row_text(13);
        });
        in.key(' ').check([] { EXPECT_EQ(row_text(11).find("The viewer could not show"), std::string::npos); });
        in.key(key::f3);
        EXPECT_EQ(run_shell(), 0);
        EXPECT_TRUE(in.done());
    }
}

}  // namespace
