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

    ASSERT_NO_FATAL_FAILURE(start_program(GetParam()));

    for (const auto& path : dead) EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(live_path)) << "a live run's temporary";
    EXPECT_TRUE(fs::exists(other)) << "a file of another name";
}

INSTANTIATE_TEST_SUITE_P(Programs, LeftoversAtStart, testing::Values("pictra", "lumarex", "packor", "unpackor"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

// The very case: a kill -9 while V shows a JPEG leaves the GIF made for it in
// the program directory; the next start of a converter removes it.
TEST_F(LeftoversAtStart, TheGifOfAJpegShownWhenTheShellWasKilled) {
    dir.file("pics/photo.jpg", shell_test::library_jpeg(8, 8, false, {}));
    // A viewer that, for the picture (not the logo), notes its process and waits.
    const fs::path viewing = dir.path() / "viewing";
    fs::remove(bin / "lumarex");
    const fs::path viewer = dir.file("bin/lumarex", "#!/bin/sh\ncase \"$1\" in *LOGO.IMG) exit 0;; esac\necho $$ > '" +
                                                        viewing.string() + ".new'\nmv '" + viewing.string() + ".new' '" +
                                                        viewing.string() + "'\nexec sleep 60\n");
    fs::permissions(viewer, fs::perms::owner_all);
    const std::string program = (bin / "pictra").string();
    const std::string pictures = pics.string();
    start({30, 100, 0, 0}, [&] {
        if (chdir(pictures.c_str()) != 0) return 126;
        testing_support::exec_program(program, {}, "");
        return 127;
    });
    ASSERT_TRUE(read_until("PHOTO.JPG"));
    type("\x1b[B");
    type("v");
    for (int i = 0; i < 1000 && !fs::exists(viewing); ++i) usleep(10000);
    ASSERT_TRUE(fs::exists(viewing));
    const pid_t sleeping_viewer = static_cast<pid_t>(std::stol(testing_support::file_contents(viewing)));
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(bin))
        if (e.path().filename().string().rfind(".PICTRA-", 0) == 0) hidden.push_back(e.path().filename().string());
    ASSERT_EQ(hidden.size(), 1u) << "the GIF being shown";
    kill(child, SIGKILL);
    reap();
    kill(sleeping_viewer, SIGKILL);
    ASSERT_TRUE(fs::exists(bin / hidden[0])) << "left by the kill";
    testing_support::run_without_terminal(bin / "packor", {}, testing_support::RunOptions{.directory = pics});
    EXPECT_FALSE(fs::exists(bin / hidden[0]));
}

}  // namespace
