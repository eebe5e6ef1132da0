// The built shell on a terminal with the real converter on a picture that would
// keep it busy for a long time (a tiny GIF declaring 65500x65500 pixels): a key
// stops the conversion at once and says so, while a key the converter's own
// window waits for stays the converter's; a signal that ends the shell ends the
// converter first. Nothing is left beside the picture.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/headless_pc.h"
#include "tests/support/pty_session.h"
#include "tests/support/subprocess.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

void put_u16(std::string& bytes, unsigned value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

// 35 bytes: a GIF89a of 65500x65500 whose image data ends at once. The
// converter says so in its window, waits for a key, then goes on through every
// row of the declared picture.
std::string huge_gif() {
    std::string bytes = "GIF89a";
    put_u16(bytes, 65500);
    put_u16(bytes, 65500);
    bytes += std::string("\x80\0\0\0\0\0\xff\xff\xff", 9);
    bytes += ',';
    for (unsigned v : {0u, 0u, 65500u, 65500u}) put_u16(bytes, v);
    bytes += std::string("\0\x02\x02\x44\x01\0;", 7);
    return bytes;
}

// The fields of /proc/PID/stat after the command name.
std::vector<std::string> stat_fields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) return fields;
    std::istringstream rest(all.substr(close + 2));
    for (std::string f; rest >> f;) fields.push_back(f);
    return fields;
}

// One walk of /proc for the running child of parent with that command name.
std::optional<pid_t> child_named_once(pid_t parent, const std::string& name) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string id = entry.path().filename().string();
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(id));
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        std::getline(comm, command);
        const auto fields = stat_fields(pid);
        if (command == name && fields.size() > 1 && fields[1] == std::to_string(parent) && fields[0] != "Z") return pid;
    }
    return std::nullopt;
}

// The running child of parent with that command name. Other processes of the
// machine come and go while /proc is read, and reading past one that just
// ended fails with ESRCH: the walk then starts again.
std::optional<pid_t> child_named(pid_t parent, const std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        try {
            return child_named_once(parent, name);
        } catch (const fs::filesystem_error&) {
        }
    }
    return std::nullopt;
}

// Processor time the process has used, in clock ticks; -1 once it is gone.
long cpu_ticks(pid_t pid) {
    const auto fields = stat_fields(pid);
    if (fields.size() < 13) return -1;
    return std::stol(fields[11]) + std::stol(fields[12]);
}

bool gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

class StoppingAConversion : public testing_support::PtySession {
protected:
    TempDir dir;
    fs::path bin = dir.dir("bin");
    fs::path pics = dir.dir("pics");
    std::optional<pid_t> converter;

    ~StoppingAConversion() override {
        // A converter that outlived the shell is the test's to end.
        if (converter && !gone(*converter)) kill(*converter, SIGKILL);
    }

    // The shell in pics, without the viewer, T on huge.gif (with tagged, on it
    // and on a second one): until the converter's window shows and the
    // converter waits for its key.
    void convert_the_huge_picture(bool tagged = false) {
        for (const char* f : {"pictra", "packor", "PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"})
            fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, bin / f);
        dir.file("pics/huge.gif", huge_gif());
        if (tagged) dir.file("pics/huge2.gif", huge_gif());
        const struct winsize size {30, 100, 0, 0};
        const std::string program = (bin / "pictra").string();
        const std::string pictures = pics.string();
        start(size, [&] {
            if (chdir(pictures.c_str()) != 0) return 126;
            testing_support::exec_program(program, {}, "names=dos");
            return 127;
        });
        ASSERT_TRUE(read_until("HUGE.GIF"));
        type("\x1b[B");  // Down
        if (tagged) type("  ");
        type("t");
        ASSERT_TRUE(read_until("Premature end of GIF image"));
        converter = child_named(child, "packor");
        ASSERT_TRUE(converter);
    }

    std::vector<std::string> left_beside() const { return testing_support::file_names_in(pics); }
};

TEST_F(StoppingAConversion, TheConvertersWindowKeepsItsKeyAndTheNextKeyStopsIt) {
    ASSERT_NO_FATAL_FAILURE(convert_the_huge_picture());
    const long before = cpu_ticks(*converter);
    type("x");
    // The converter took the key and goes on through the rows (the shell, had
    // it taken the key, would have ended it at once).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    long now = cpu_ticks(*converter);
    while (now >= 0 && now < before + 30 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        now = cpu_ticks(*converter);
    }
    ASSERT_GE(now, before + 30) << "the converter did not go on after its window";

    type("y");
    // The notice over the conversion box (only the cells that changed reach
    // the terminal, so its words arrive apart).
    ASSERT_TRUE(read_until("Stopped"));
    ASSERT_TRUE(read_until("made"));
    EXPECT_TRUE(gone(*converter)) << "the converter still runs";
    EXPECT_EQ(left_beside(), std::vector<std::string>{"huge.gif"});
    type("x");
    type("\x1bOR");  // F3
    int status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(10), status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(testing_support::file_names_in(bin).size() == 5) << "nothing beside the programs";
}

// Ctrl+C at the terminal reaches the converter and the shell: the conversion
// ends, the shell stays and says so.
TEST_F(StoppingAConversion, CtrlCStopsItAndTheShellStays) {
    ASSERT_NO_FATAL_FAILURE(convert_the_huge_picture());
    type("x");
    type("\x03");
    ASSERT_TRUE(read_until("Stopped"));
    EXPECT_TRUE(gone(*converter));
    EXPECT_EQ(left_beside(), std::vector<std::string>{"huge.gif"});
    type("x");
    type("\x1bOR");
    int status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(10), status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A converter ended by a signal from elsewhere, which it catches: the batch
// stops there and says so.
TEST_F(StoppingAConversion, AConverterEndedByASignalStopsTheBatch) {
    ASSERT_NO_FATAL_FAILURE(convert_the_huge_picture(true));
    // While its window waits for a key.
    kill(*converter, SIGTERM);
    for (int i = 0; i < 500 && !gone(*converter); ++i) usleep(10000);
    ASSERT_TRUE(gone(*converter));
    ASSERT_TRUE(read_until("signal"));
    type("x");
    // Back in the main loop, F3 ends the shell; a second conversion under way
    // would take it instead.
    type("\x1bOR");
    int status = 0;
    ASSERT_TRUE(reap_within(std::chrono::seconds(10), status)) << "the batch went on";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(left_beside(), (std::vector<std::string>{"huge.gif", "huge2.gif"}));
}

class EndingTheShellDuringAConversion : public StoppingAConversion, public testing::WithParamInterface<int> {};

// The shell ends of the signal, as its parent must see, but only after its
// converter: none goes on drawing over the user's terminal or writing beside
// the pictures, and nothing is left there.
TEST_P(EndingTheShellDuringAConversion, EndsTheConverterFirst) {
    ASSERT_NO_FATAL_FAILURE(convert_the_huge_picture());
    type("x");
    kill(child, GetParam());
    const int status = reap();
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_TRUE(gone(*converter)) << "the converter outlived the shell";
    EXPECT_EQ(left_beside(), std::vector<std::string>{"huge.gif"});
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingTheShellDuringAConversion, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGTERM ? "termination" : "hang_up");
                         });

}  // namespace
