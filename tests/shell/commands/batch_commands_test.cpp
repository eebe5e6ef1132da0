// T and V on the tagged files, through the whole shell with the real converters
// and a stand-in viewer: each tagged picture in tagging order, the others left
// alone, the tags gone afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pictra/message_ids.h"
#include "tests/shell/child_programs.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/jpeg_library.h"
#include "tests/shell/shell_harness.h"
#include "tests/shell/store_forms.h"
#include "tests/support/file_contents.h"
#include "uilib/textui.h"

using namespace testing_support;
using namespace shell_test;
namespace fs = std::filesystem;

namespace {

std::string gif_with_comment(const std::string& comment) {
    using namespace gif_fixtures;
    return header() + comment_extension(comment) + image() + trailer;
}

class BatchCommands : public StoreForms {
protected:
    TempDir dir;
    fs::path pics = dir.dir("pics");

    // The panel lists .., A.GIF, B.JPG, C.GIF: A and B are tagged, in that order.
    void put_pictures() {
        dir.file("pics/A.GIF", gif_with_comment("from A"));
        dir.file("pics/B.JPG", library_jpeg(8, 8, false, {}));
        dir.file("pics/C.GIF", gif_with_comment("from C"));
    }
    static void tag_a_and_b(pc::ScriptedInput& input) { input.key(key::down).key(' ').key(' '); }
};
INSTANTIATE_TEST_SUITE_P(Stores, BatchCommands, store_forms(), store_form_name);

TEST_P(BatchCommands, TConvertsEachTaggedPictureAndNoOther) {
    put_pictures();
    ProgramDir programs(dir, {"packor", "unpackor"}, false);
    HeadlessPc machine("", pics, programs.pictra());
    tag_a_and_b(machine.input());
    // F3 only once the walk is over: a key typed meanwhile would stop it.
    machine.input().key('t').check([] {}).key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_EQ(library_read(file_contents(pics / "A.JPG")).comments, std::vector<std::string>{"from A"});
    EXPECT_EQ(file_contents(pics / "B.GIF").substr(0, 6), "GIF87a");
    EXPECT_FALSE(fs::exists(pics / "C.JPG"));
    EXPECT_TRUE(hidden_temporaries(pics).empty());
}

// In a batch the replace question can answer for every file still to come.
TEST_P(BatchCommands, TheReplaceQuestionAnswersForTheRestOfTheBatch) {
    for (const int answer : {int{'a'}, int{'o'}}) {
        SCOPED_TRACE(static_cast<char>(answer));
        TempDir run;
        const fs::path run_pics = run.dir("pics");
        run.file("pics/A.GIF", gif_fixtures::header() + gif_fixtures::image() + gif_fixtures::trailer);
        run.file("pics/A.JPG", "old a");
        run.file("pics/B.GIF", "old b");
        run.file("pics/B.JPG", library_jpeg(8, 8, false, {}));
        ProgramDir programs(run, {"packor", "unpackor"}, false);
        HeadlessPc machine("", run_pics, programs.pictra());
        // .., A.GIF, A.JPG, B.GIF, B.JPG: A.GIF and B.JPG tagged.
        machine.input().key(key::down).key(' ').key(key::down).key(key::down).key(' ').key('t').check([] {
            EXPECT_NE(row_text(13).find(get_message(msg::replace_it_question)), std::string::npos) << row_text(13);
            EXPECT_NE(row_text(14).find("<A> " + get_message(msg::yes_for_all) + "   <O> " + get_message(msg::no_for_all)),
                      std::string::npos)
                << row_text(14);
        });
        // One answer: no second question waits for a key. With A the first GIF
        // (without a comment) says so over the conversion box alone: nothing of
        // the question's taller box is left below it.
        machine.input().key(answer).check([answer] {
            if (answer == 'a') {
                EXPECT_NE(row_text(11).find(get_message(msg::no_comment)), std::string::npos) << row_text(11);
                EXPECT_EQ(char_at(16, 15), ' ');
            }
        });
        if (answer == 'a') machine.input().key('x').check([] {}).key('x');
        machine.input().check([] {}).key(key::f3);
        EXPECT_EQ(run_shell(), 0);
        if (answer == 'a') {
            EXPECT_TRUE(library_read(file_contents(run_pics / "A.JPG")).ok);
            EXPECT_EQ(file_contents(run_pics / "B.GIF").substr(0, 6), "GIF87a");
        } else {
            EXPECT_EQ(file_contents(run_pics / "A.JPG"), "old a");
            EXPECT_EQ(file_contents(run_pics / "B.GIF"), "old b");
        }
        EXPECT_TRUE(hidden_temporaries(run_pics).empty());
    }
}

// A batch's own pictures -- the files tagged for it and those it has made --
// are never replaced under a yes for all: each is asked about itself. A file
// the batch made is not converted again, so a source is never converted back
// over from its own conversion.
struct OwnPicturesCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<int> tagging_keys;
    // The file each question names, and its answer, in order.
    std::vector<std::pair<std::string, int>> answers;
    // Afterwards: "same" (as it was), "GIF87a" (a conversion of a JPEG) or the
    // comment a conversion of a GIF carried.
    std::vector<std::pair<std::string, std::string>> expected;
};

class OwnPictures : public testing::TestWithParam<OwnPicturesCase> {};

TEST_P(OwnPictures, AreAskedAboutThemselves) {
    const OwnPicturesCase& c = GetParam();
    TempDir dir;
    const fs::path pics = dir.dir("pics");
    for (const auto& [name, bytes] : c.files) dir.file("pics/" + name, bytes);
    ProgramDir programs(dir, {"packor", "unpackor"}, false);
    // The questions name the files as plain DOS does.
    HeadlessPc machine("names=dos", pics, programs.pictra());
    for (const int k : c.tagging_keys) machine.input().key(k);
    machine.input().key('t');
    for (const auto& [asked_about, answer] : c.answers) {
        machine.input().check([asked_about = asked_about] {
            EXPECT_NE(row_text(13).find(get_message(msg::replace_it_question)), std::string::npos)
                << "no question about " << asked_about << ": " << row_text(13);
            EXPECT_NE(row_text(12).find(asked_about), std::string::npos) << row_text(12);
        });
        machine.input().key(answer);
    }
    machine.input().check([] {
        EXPECT_EQ(row_text(13).find(get_message(msg::replace_it_question)), std::string::npos)
            << "a question more: " << row_text(12);
    });
    machine.input().key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    for (const auto& [name, what] : c.expected) {
        SCOPED_TRACE(name);
        const std::string now = file_contents(pics / name);
        if (what == "same") {
            const auto before = std::find_if(c.files.begin(), c.files.end(), [&wanted = name](const auto& f) { return f.first == wanted; });
            ASSERT_NE(before, c.files.end());
            EXPECT_EQ(now, before->second);
        } else if (what == "GIF87a") {
            EXPECT_EQ(now.substr(0, 6), "GIF87a");
        } else {
            EXPECT_EQ(library_read(now).comments, std::vector<std::string>{what});
        }
    }
    EXPECT_TRUE(hidden_temporaries(pics).empty());
}

const std::string some_jpeg = library_jpeg(8, 8, false, {});
// The panel lists .., A.GIF, A.JPG, X.GIF, X.JPG; X.GIF, A.JPG and A.GIF are
// tagged in that order, so X.JPG is the first question.
const std::vector<std::pair<std::string, std::string>> pairs_of_pictures{
    {"a.gif", gif_with_comment("from a")}, {"a.jpg", some_jpeg}, {"x.gif", gif_with_comment("from x")}, {"x.jpg", "old x"}};
const std::vector<int> tag_x_then_a_jpg_then_a_gif{key::down, key::down, key::down, ' ', key::up, key::up, ' ',
                                                   key::up,   key::up,   ' '};

INSTANTIATE_TEST_SUITE_P(
    Batch, OwnPictures,
    testing::Values(
        // photo.gif and an unrelated photo.jpg, both tagged, A for photo.jpg:
        // photo.gif keeps its comment and its bytes.
        OwnPicturesCase{"TheGifOfAReplacedJpegIsKept",
                        {{"photo.gif", gif_with_comment("my precious comment")}, {"photo.jpg", some_jpeg}},
                        {key::down, ' ', ' '},
                        {{"PHOTO.JPG", 'a'}},
                        {{"photo.gif", "same"}, {"photo.jpg", "my precious comment"}}},
        OwnPicturesCase{"YesForAllStillAsksAboutEachTaggedFile",
                        pairs_of_pictures,
                        tag_x_then_a_jpg_then_a_gif,
                        {{"X.JPG", 'a'}, {"A.GIF", 'n'}, {"A.JPG", 'n'}},
                        {{"x.jpg", "from x"}, {"a.gif", "same"}, {"a.jpg", "same"}}},
        OwnPicturesCase{"ATaggedFileReplacedOnItsOwnYesIsNotConvertedBack",
                        pairs_of_pictures,
                        tag_x_then_a_jpg_then_a_gif,
                        {{"X.JPG", 'a'}, {"A.GIF", 'y'}},
                        {{"x.jpg", "from x"}, {"a.gif", "GIF87a"}, {"a.jpg", "same"}}},
        OwnPicturesCase{"NoForAllKeepsEveryFile",
                        pairs_of_pictures,
                        tag_x_then_a_jpg_then_a_gif,
                        {{"X.JPG", 'o'}},
                        {{"x.jpg", "same"}, {"a.gif", "same"}, {"a.jpg", "same"}}}),
    [](const testing::TestParamInfo<OwnPicturesCase>& param) { return std::string(param.param.name); });

// A key typed while the batch runs stops it at once, the conversion under way
// too (a converter that would take long), and is used up by that; the user is
// told. Nothing is left of the conversion that was stopped.
TEST_P(BatchCommands, AKeyStopsTAtOnce) {
    put_pictures();
    ProgramDir programs(dir, {}, false);
    chmod(dir.file("bin/packor", "#!/bin/sh\nexec sleep 60\n").c_str(), 0755);
    HeadlessPc machine("", pics, programs.pictra());
    tag_a_and_b(machine.input());
    machine.input().key('t').key('x').check([] {
        EXPECT_NE(row_text(11).find("Stopped converting C:A.GIF"), std::string::npos) << row_text(11);
        EXPECT_NE(row_text(12).find("It and the tagged files after it are as they were"), std::string::npos)
            << row_text(12);
    });
    machine.input().key('x').check([] {}).key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_FALSE(fs::exists(pics / "A.JPG"));
    EXPECT_FALSE(fs::exists(pics / "B.GIF"));
    EXPECT_TRUE(hidden_temporaries(pics).empty());
}

// Ctrl+C at the terminal during a conversion (the converter and the shell both
// get it), or a converter killed: the batch stops there and the shell stays;
// the notice says which.
TEST_P(BatchCommands, AnInterruptOrAKilledConverterStopsTheBatch) {
    for (const bool interrupt : {true, false}) {
        SCOPED_TRACE(interrupt ? "interrupt" : "killed");
        TempDir run;
        const fs::path run_pics = run.dir("pics");
        run.file("pics/A.GIF", gif_with_comment("a"));
        run.file("pics/C.GIF", gif_with_comment("c"));
        ProgramDir programs(run, {}, false);
        const fs::path started = programs.bin / "started";
        const std::string end = interrupt ? "kill -INT $PPID; exit 1" : "kill -KILL $$";
        chmod(run.file("bin/packor", "#!/bin/sh\necho \"$1\" >> '" + started.string() + "'\n" + end + "\n").c_str(),
              0755);
        HeadlessPc machine("", run_pics, programs.pictra());
        machine.input().key(key::down).key(' ').key(' ').key('t');
        machine.input()
            .check([interrupt] {
                EXPECT_NE(row_text(11).find(interrupt ? "Stopped converting C:A.GIF" : "A signal stopped converting C:A.GIF"),
                          std::string::npos)
                    << row_text(11);
            })
            .key('x');
        machine.input().check([] {}).key(key::f3);
        EXPECT_EQ(run_shell(), 0);
        const std::string log = file_contents(started);
        EXPECT_NE(log.find("A.GIF"), std::string::npos) << log;
        EXPECT_EQ(log.find("C.GIF"), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(run_pics / "A.JPG"));
        EXPECT_TRUE(hidden_temporaries(run_pics).empty());
    }
}

TEST_P(BatchCommands, VShowsEachTaggedPictureWithTheSlideDelay) {
    put_pictures();
    ProgramDir programs(dir, {"unpackor"}, true);
    HeadlessPc machine("", pics, programs.pictra());
    tag_a_and_b(machine.input());
    machine.input().key('v').check([] {}).key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    const std::string log = file_contents(programs.log);
    // The logo at the start, then A, then B through its temporary GIF, each with the delay.
    const size_t a = log.find("A.GIF 5\n");
    const size_t b = log.find(".TMP 5\nGIF87a");
    ASSERT_NE(a, std::string::npos) << log;
    ASSERT_NE(b, std::string::npos) << log;
    EXPECT_LT(a, b);
    EXPECT_EQ(log.find("C.GIF"), std::string::npos) << log;
    EXPECT_TRUE(hidden_temporaries(programs.bin).empty());
}

// Without a viewer, one notice for each tagged picture; the batch goes on.
TEST_P(BatchCommands, AMissingViewerIsToldForEachTaggedPicture) {
    put_pictures();
    ProgramDir programs(dir, {"unpackor"}, false);
    HeadlessPc machine("", pics, programs.pictra());
    tag_a_and_b(machine.input());
    machine.input().key('v').check([] {
        EXPECT_NE(row_text(11).find("LUMAREX.TSK not found"), std::string::npos) << row_text(11);
    });
    machine.input().key('x').check([] {
        EXPECT_NE(row_text(11).find("LUMAREX.TSK not found"), std::string::npos) << row_text(11);
        EXPECT_NE(row_text(12).find(get_message(msg::press_any_key)), std::string::npos) << row_text(12);
    });
    machine.input().key('x').check([] {}).key(key::f3);
    EXPECT_EQ(run_shell(), 0);
    EXPECT_TRUE(hidden_temporaries(programs.bin).empty());
}

}  // namespace
