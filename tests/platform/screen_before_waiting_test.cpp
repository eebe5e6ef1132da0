// Work that may keep a program waiting on the host starts only once the screen
// drawn before it is on the terminal: the notice of a print, a delete, a scan or
// a file being made is what the user sees while the work lasts. Each program
// runs on a pseudo terminal and is held at the start of its work (a server that
// never answers, or the process stopped there); what reached the terminal by
// then must hold the notice.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "platform/bios/keyboard.h"
#include "platform/console.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_search.h"
#include "platform/machine.h"
#include "tests/support/headless_pc.h"
#include "platform/host/cups_job.h"
#include "tests/support/private_cups_server.h"
#include "tests/support/pty_session.h"

namespace {

using pc::dos::File;
using pc::dos::FileFault;

// One word: the presenter skips the blanks between words, which the screen held already.
constexpr const char* printing_notice = "Printing...";

struct WaitCase {
    const char* name;
    std::function<void()> work;  // in the program, after the notice is drawn
};

// Stops the program at the first call of a kind, as a slow disk would hold it there.
void held_at(FileFault kind) { pc::dos::inject_file_kill(kind, 1, SIGSTOP); }

const WaitCase cases[] = {
    {"PrintToAServerThatDoesNotAnswer",
     [] {
         // Far beyond the wait for the notice: only the session's end stops it.
         pc::dos::set_printer_wait_limit(std::chrono::minutes(2));
         File::open("LPT1", "wb");
     }},
    {"PrintHandedOver",
     [] {
         File port = File::open("LPT2", "wb");
         const uint8_t text[] = {'x'};
         port.write(text);
         held_at(FileFault::write);
         port.close();
     }},
    {"FileMade",
     [] {
         held_at(FileFault::open_for_writing);
         File::open("C:NOTE.TXT", "wb");
     }},
    {"ScratchFileMade",
     [] {
         held_at(FileFault::open_for_writing);
         File::open_unnamed("C:");
     }},
    {"LargeFileReadThrough",
     [] {
         // Held once the read is done: the screen is shown while it goes on.
         File picture = File::open("C:LARGE.GIF", "rb");
         uint8_t block[4096];
         while (picture.read(block) == sizeof block) {
         }
         ::raise(SIGSTOP);
     }},
    {"Delete",
     [] {
         held_at(FileFault::remove);
         pc::dos::remove_file("C:A.GIF");
     }},
    {"DirectoryScan",
     [] {
         held_at(FileFault::search);
         pc::dos::DirectorySearch().find_first("C:*.GIF", 0);
     }},
};

class ScreenBeforeWaiting : public testing_support::PtySession, public testing::WithParamInterface<WaitCase> {};

TEST_P(ScreenBeforeWaiting, TheNoticeIsOnTheTerminalWhileTheWorkLasts) {
    testing_support::TempDir disk;
    disk.file("A.GIF", "GIF89a");
    disk.file("LARGE.GIF", std::string(256 * 1024, 'x'));
    // A socket that takes connections and never answers: a CUPS server that hangs.
    const std::string socket_path = (disk.path() / "silent.sock").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    const testing_support::CupsServerSetting silent(socket_path);
    pc::install_cups_printing();

    const std::string profile =
        "drives=C:" + disk.path().string() + ",lpt1=cups:,lpt2=" + (disk.path() / "lpt2.out").string();
    const auto& work = GetParam().work;
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    start(size, [&profile, &work] {
        if (pc::boot(testing_support::terminal_options(profile)) != 0) return 99;
        pc::goto_xy(28, 12);
        pc::write_text(printing_notice);
        work();
        pc::read_key();
        return 0;
    });
    EXPECT_TRUE(read_until(printing_notice)) << "the terminal never showed the notice while the work went on: " << testing::PrintToString(output);
    ::close(listener);
}

INSTANTIATE_TEST_SUITE_P(Works, ScreenBeforeWaiting, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<WaitCase>& p) { return std::string(p.param.name); });

}  // namespace
