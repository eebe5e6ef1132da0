// Start-and-wait of programs by their DOS names.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/dos/dos_programs.h"
#include "platform/dos/dos_state.h"
#include "tests/dos/dos_fixture.h"
#include "tests/support/file_contents.h"

namespace {

using pc::dos::exec_program;

// C: is the test's own directory, D: the whole host. (A path through the shared
// temporary directory would not do: other tests' directories come and go there
// and shift its aliases.)
class DosPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv(pc::dos::detail::inherited_directories_variable);
        pc::dos::boot(dos_testing::profile_with({{'C', disk.path().string()}, {'D', "/"}}), disk.path().string(),
                      (disk.path() / "pictra").string());
    }
    std::string dos(const std::filesystem::path& host) const { return *pc::dos::dos_path(host.string()); }
    std::filesystem::path script(const std::string& name, const std::string& body) {
        auto p = disk.file(name, "#!/bin/sh\n" + body + "\n");
        chmod(p.c_str(), 0755);
        return p;
    }
    testing_support::TempDir disk;
};

TEST_F(DosPrograms, ExitStatusesAndStartErrors) {
    disk.file("notprog.bin", "just data");
    script("packor", "exit 3");
    disk.dir("adir");
    struct Case {
        std::string program;
        std::vector<std::string> args;
        int status;
        int error;
    };
    const std::vector<Case> cases = {
        {dos("/bin/true"), {"TRUE"}, 0, 0},
        {dos("/bin/false"), {"FALSE"}, 1, 0},
        {dos("/bin/sh"), {"SH", "-c", "exit 42"}, 42, 0},
        {dos("/bin/sh"), {"SH", "-c", "kill -9 $$"}, 1, 0},
        {"true", {"true"}, 0, 0},
        {"FALSE", {"FALSE"}, 1, 0},
        {pc::dos::program_directory() + "PACKOR.TSK", {"PACKOR.TSK"}, 3, 0},
        {"packor.tsk", {"packor.tsk"}, 3, 0},
        {pc::dos::program_directory() + "LUMAREX.TSK", {"LUMAREX.TSK"}, 0, pc::dos::error_no_such_file},
        {"UNPACKOR.TSK", {"UNPACKOR.TSK"}, 0, pc::dos::error_no_such_file},
        {dos(disk.path() / "notprog.bin"), {"NOTPROG.BIN"}, 0, pc::dos::error_not_a_program},
        {"C:NOTPROG.BIN", {"NOTPROG.BIN"}, 0, pc::dos::error_not_a_program},
        {"C:\\NO\\SUCH\\PROGRAM", {"PROGRAM"}, 0, pc::dos::error_no_such_file},
        {"NOSUCHPR.EXE", {"NOSUCHPR.EXE"}, 0, pc::dos::error_no_such_file},
        {"C:ADIR", {"ADIR"}, 0, pc::dos::error_no_such_file},
    };
    for (const auto& c : cases) {
        auto r = exec_program(c.program, c.args);
        EXPECT_EQ(r.error, c.error) << c.program;
        if (c.error == 0) {
            EXPECT_EQ(r.status, c.status) << c.program;
        }
    }
}

// What a child writes to its error stream is its own: it reaches the caller's
// error stream whole and as written, and is no complaint for the caller to
// show (only a complaint on the shared screen is).
TEST_F(DosPrograms, TheChildsErrorStreamIsItsOwn) {
    const std::filesystem::path caught = disk.path() / "caught";
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    const int into = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(into, 0);
    ::dup2(into, STDERR_FILENO);
    ::close(into);
    const auto complaint = exec_program(dos("/bin/sh"), {"SH", "-c", "printf 'no GIF\\n\\n' >&2; exit 0"});
    const auto long_one = exec_program(dos("/bin/sh"), {"SH", "-c", "head -c 5000 /dev/zero | tr '\\0' x >&2"});
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    EXPECT_EQ(complaint.status, 0);
    EXPECT_EQ(complaint.complaint, "");
    EXPECT_EQ(long_one.complaint, "");
    EXPECT_EQ(testing_support::file_contents(caught), "no GIF\n\n" + std::string(5000, 'x'));
}

// OS/2's window probe has no host program: the machine answers it from the
// profile, under any directory and in any case.
TEST_F(DosPrograms, TheWindowProbeIsAnsweredByTheMachine) {
    for (const bool window : {false, true}) {
        pc::MachineProfile profile = dos_testing::profile_with({{'C', disk.path().string()}});
        profile.os2_window = window;
        pc::set_machine_profile(profile);
        for (const char* name : {"ISWINDOW.COM", "C:\\OS2\\iswindow.com"}) {
            auto r = exec_program(name, {name});
            EXPECT_EQ(r.error, 0) << name;
            EXPECT_EQ(r.status, window ? 1 : 0) << name;
        }
    }
    pc::set_machine_profile(pc::MachineProfile{});
}

// The interrupt key reaches the child and the caller alike: the caller stays and
// hears of it; a child that a signal ends says which.
TEST_F(DosPrograms, AnInterruptOrASignalIsToldAndTheCallerStays) {
    struct Case {
        const char* body;
        int status;
        int signal;
        bool interrupted;
    };
    const Case cases[] = {
        {"kill -INT $PPID; exit 3", 3, 0, true},
        {"kill -QUIT $PPID; exit 0", 0, 0, true},
        {"kill -KILL $$", 1, SIGKILL, false},
        {"exit 0", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto program = script("child.sh", c.body);
        auto r = exec_program(dos(program), {"CHILD.SH"});
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.signal, c.signal);
        EXPECT_EQ(r.interrupted, c.interrupted);
    }
    // The dispositions are back: a SIGINT now would end this process as before.
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_NE(now.sa_handler, SIG_IGN);
}

// A start the host refuses (a fault planned at the n-th start) reports its kind.
TEST_F(DosPrograms, AStartTheHostRefusesReportsItsKind) {
    for (const auto& [error, expected] : {std::pair{ENOMEM, pc::dos::error_not_enough_memory},
                                          std::pair{ENOENT, pc::dos::error_no_such_file},
                                          std::pair{EACCES, pc::dos::error_not_a_program}}) {
        SCOPED_TRACE(error);
        pc::dos::inject_file_fault(pc::dos::FileFault::spawn, 2, error);
        EXPECT_EQ(exec_program(dos("/bin/true"), {"TRUE"}).error, 0);
        EXPECT_EQ(exec_program(dos("/bin/true"), {"TRUE"}).error, expected);
        EXPECT_EQ(exec_program(dos("/bin/true"), {"TRUE"}).error, 0) << "a fault fires once";
    }
    pc::dos::clear_file_faults();
}

TEST_F(DosPrograms, ArgumentsAndDirectoriesReachTheChild) {
    auto out = disk.path() / "out.txt";
    script("lumarex", "printf '%s|' \"$0\" \"$@\" > '" + out.string() + "'; printf '%s' \"$PICTRA_DOS_DIRS\" >> '" +
                          out.string() + "'");
    disk.dir("Pics");
    ASSERT_EQ(pc::dos::change_directory("C:PICS"), 0);
    auto r = exec_program("LUMAREX.TSK", {"LUMAREX.TSK", "C:LOGO.IMG", "5", "/fade"});
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.status, 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::string expected_args = (disk.path() / "lumarex").string() + "|C:LOGO.IMG|5|/fade|";
    EXPECT_EQ(text.str(), expected_args + "C=" + (disk.path() / "Pics").string() + ";D=" + disk.path().string());
}

}  // namespace
