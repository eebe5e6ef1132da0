// Every program's start removes what dead runs left in the program directory,
// in $TMPDIR and in the directory it starts in -- the hidden GIF a killed V
// leaves, say -- and never what a live run holds.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/jpeg_library.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "tests/support/pty_session.h"
#include "tests/support/subprocess.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

// A file held open and locked for the life of this object, as a live run
// holds its temporaries.
class HeldFile {
public:
    explicit HeldFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~HeldFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

class LeftoversAtStart : public testing_support::PtySession, public testing::WithParamInterface<const char*> {
protected:
    TempDir dir;
    fs::path bin = dir.dir("bin");
    fs::path pics = dir.dir("pics");
    fs::path tmp = dir.dir("tmp");

    void SetUp() override {
        for (const char* f : {"pictra", "lumarex", "packor", "unpackor", "PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"})
            fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, bin / f);
    }

    // The program started by hand in pics, with TMPDIR set to tmp, and ended.
    void start_program(const std::string& name) {
        const fs::path program = bin / name;
        if (name == "pictra") {
            // Without the viewer the screen comes at once, without the logo.
            fs::remove(bin / "lumarex");
            const std::string tmp_variable = "TMPDIR=" + tmp.string();
            const std::string program_path = program.string();
            const std::string pictures = pics.string();
            start({30, 100, 0, 0}, [&] {
                if (chdir(pictures.c_str()) != 0) return 126;
                putenv(const_cast<char*>(tmp_variable.c_str()));
                testing_support::exec_program(program_path, {}, "");
                return 127;
            });
            ASSERT_TRUE(read_until("ENTER"));
            type("\x1bOR");  // F3
            int status = 0;
            ASSERT_TRUE(reap_within(std::chrono::seconds(10), status));
            return;
        }
        // lumarex on a file that is not there, the converters without
        // arguments: each starts, says what it says, and ends.
        const std::vector<std::string> arguments =
            name == "lumarex" ? std::vector<std::string>{"none.gif"} : std::vector<std::string>{};
        const auto result = testing_support::run_without_terminal(
            program, arguments, testing_support::RunOptions{.directory = pics, .environment = {"TMPDIR=" + tmp.string()}});
        ASSERT_GE(result.status, 0) << result.err;
    }

    // A stand-in for a child program of the shell that notes its process and
    // waits (the viewer's logo start excepted); pictra started in pics with the bar
    // moved down onto picture and key typed. The stand-in's process, once it runs.
    pid_t shell_waiting_on(const std::string& child_program, const std::string& picture, const std::string& key) {
        const fs::path running = dir.path() / "running";
        fs::remove(running);
        fs::remove(bin / child_program);
        fs::remove(bin / "lumarex");
        const fs::path stand_in =
            dir.file("bin/" + child_program, "#!/bin/sh\ncase \"$1\" in *LOGO.IMG) exit 0;; esac\necho $$ > '" +
                                                   running.string() + ".new'\nmv '" + running.string() + ".new' '" +
                                                   running.string() + "'\nexec sleep 60\n");
        fs::permissions(stand_in, fs::perms::owner_all);
        const std::string program = (bin / "pictra").string();
        const std::string pictures = pics.string();
        start({30, 100, 0, 0}, [&] {
            if (chdir(pictures.c_str()) != 0) return 126;
            testing_support::exec_program(program, {}, "names=dos");
            return 127;
        });
        EXPECT_TRUE(read_until(picture));
        type("\x1b[B");
        type(key);
        for (int i = 0; i < 1000 && !fs::exists(running); ++i) usleep(10000);
        if (!fs::exists(running)) return -1;
        return static_cast<pid_t>(std::stol(testing_support::file_contents(running)));
    }
};

TEST_P(LeftoversAtStart, AreRemovedWhenTheirRunIsDead) {
    const std::vector<fs::path> dead{bin / ".PICTRA-00A1B2C3D4E5F601.TMP", tmp / ".PICTRA-00A1B2C3D4E5F602.TMP",
                                     pics / ".PICTRA-00A1B2C3D4E5F603.TMP",
                                     bin / ".PICTRA-00A1B2C3D4E5F604.BAK"};  // a copy never finished
    for (const auto& path : dead) dir.file(fs::relative(path, dir.path()).string(), "left by a killed run");
    const fs::path live_path = bin / ".PICTRA-00A1B2C3D4E5F605.TMP";
    const HeldFile live(live_path);
    ASSERT_TRUE(live.held());
    const fs::path other = bin / "PICTRA-NOTES.TMP";
    dir.file("bin/PICTRA-NOTES.TMP", "not ours");
    // A dead run's note of a directory elsewhere where it kept a temporary.
    const fs::path elsewhere = dir.dir("elsewhere");
    const fs::path left_elsewhere = elsewhere / ".PICTRA-00A1B2C3D4E5F607.TMP";
    dir.file("elsewhere/.PICTRA-00A1B2C3D4E5F607.TMP", "left by a killed run");
    const fs::path dead_note = bin / ".PICTRA-00A1B2C3D4E5F608.WHR";
    dir.file("bin/.PICTRA-00A1B2C3D4E5F608.WHR", elsewhere.string());
    // A live run's note stays, and so does what its directory holds.
    const fs::path live_note = bin / ".PICTRA-00A1B2C3D4E5F609.WHR";
    const HeldFile live_noting(live_note);
    ASSERT_TRUE(live_noting.held());

    ASSERT_NO_FATAL_FAILURE(start_program(GetParam()));

    for (const auto& path : dead) EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(live_path)) << "a live run's temporary";
    EXPECT_TRUE(fs::exists(other)) << "a file of another name";
    EXPECT_FALSE(fs::exists(left_elsewhere)) << "a temporary the dead run noted";
    EXPECT_FALSE(fs::exists(dead_note));
    EXPECT_TRUE(fs::exists(live_note));
}

INSTANTIATE_TEST_SUITE_P(Programs, LeftoversAtStart, testing::Values("pictra", "lumarex", "packor", "unpackor"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

std::vector<std::string> hidden_in(const fs::path& directory) {
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(directory))
        if (e.path().filename().string().rfind(".PICTRA-", 0) == 0) hidden.push_back(e.path().filename().string());
    return hidden;
}

// The very cases: a kill -9 while V shows a JPEG leaves the GIF made for it in
// the program directory, one while T converts leaves the new picture's
// temporary beside the pictures; the next start of any program, wherever it
// starts, removes it.
TEST_F(LeftoversAtStart, WhatAShellKilledDuringViewOrConvertLeft) {
    struct Case {
        const char* what;
        const char* child;
        const char* picture_file;
        std::string picture;
        const char* key;
        bool left_beside_the_pictures;
    };
    const Case cases[] = {{"V on a JPEG", "lumarex", "pics/photo.jpg", shell_test::library_jpeg(8, 8, false, {}), "v", false},
                          {"T on a GIF", "packor", "pics/photo.gif", "GIF87a", "t", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(pics)) fs::remove_all(e.path());
        dir.file(c.picture_file, c.picture);
        const pid_t stand_in = shell_waiting_on(c.child, "PHOTO.", c.key);
        ASSERT_GT(stand_in, 0);
        const fs::path where = c.left_beside_the_pictures ? pics : bin;
        const std::vector<std::string> hidden = hidden_in(where);
        ASSERT_EQ(hidden.size(), 1u) << "the picture being made";
        kill(child, SIGKILL);
        reap();
        kill(stand_in, SIGKILL);
        ASSERT_TRUE(fs::exists(where / hidden[0])) << "left by the kill";
        testing_support::run_without_terminal(bin / "unpackor", {}, testing_support::RunOptions{.directory = tmp});
        EXPECT_FALSE(fs::exists(where / hidden[0]));
        EXPECT_TRUE(hidden_in(bin).empty()) << "nor the note of where it was";
        fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / c.child, bin / c.child, fs::copy_options::overwrite_existing);
    }
}

}  // namespace
