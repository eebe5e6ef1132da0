// What the comment commands do to a picture when more than one shell runs from
// one program directory, and when a run is killed at any file call: each
// picture ends as its own user left it, old or new and whole, and no file of
// the run is left behind. Each shell is a process of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos_faults.h"
#include "platform/host/signals.h"
#include "shell/comments/comment_editor.h"
#include "shell/panel/file_panel.h"
#include "shell/comments/gif_comment_edit.h"
#include "shell/comments/jpeg_comment_write.h"
#include "shell/shell.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"

using namespace gif_fixtures;
using pc::dos::FileFault;
namespace fs = std::filesystem;

namespace {

// A program directory as an installed pictra has it, shared by the runs.
struct ProgramDirectory {
    testing_support::TempDir dir;
    fs::path executable;
    ProgramDirectory() {
        for (const char* f : {"PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"})
            fs::copy_file(fs::path(PICTRA_PROGRAM_DIR) / f, dir.path() / f);
        executable = dir.file("pictra");
    }
};

// Runs body in a child process on a shell of its own, started in pictures from
// program; the child's wait status.
pid_t start_shell(const fs::path& pictures, const ProgramDirectory& program, const std::string& profile,
                  const std::function<void(pc::ScriptedInput&, Shell&)>& body) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    int status = 0;
    try {
        testing_support::HeadlessPc machine(profile, pictures, program.executable);
        // The handlers a shell on a terminal has: a signal runs them, then kills.
        pc::signals::install_restore(-1, {}, nullptr);
        Shell shell;
        shell_test::prepare_shell(shell);
        body(machine.input(), shell);
    } catch (...) {
        status = 3;
    }
    _exit(status);
}

int wait_for(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

const std::string safety_header = header(), safety_image = image();
const std::string with_old = safety_header + comment_extension("Old") + safety_image + trailer;

// ---- two shells at once ----

// Each shell opens E on its own picture, waits in the editor until the test
// lets it go on, then saves its text or leaves without saving.
struct EditingShell {
    int to_child[2] = {-1, -1};
    int to_parent[2] = {-1, -1};
    pid_t pid = -1;

    void start(const fs::path& pictures, const ProgramDirectory& program, const std::string& name, bool save) {
        ASSERT_EQ(pipe(to_child), 0);
        ASSERT_EQ(pipe(to_parent), 0);
        pid = start_shell(pictures, program, "ems=off", [&](pc::ScriptedInput& input, Shell& shell) {
            input.check([&] {
                char byte = 'E';
                [[maybe_unused]] auto w = write(to_parent[1], &byte, 1);
                [[maybe_unused]] auto r = read(to_child[0], &byte, 1);
            });
            if (save)
                input.key(key::end).keys("+" + name).key(key::alt_q);
            else
                input.key(key::escape).key('N');
            edit_gif_comment(shell, "C:" + name + ".GIF");
        });
    }
    bool in_editor() const {
        char byte = 0;
        return read(to_parent[0], &byte, 1) == 1 && byte == 'E';
    }
    int go_on() const {
        char byte = 'G';
        [[maybe_unused]] auto w = write(to_child[1], &byte, 1);
        return wait_for(pid);
    }
    ~EditingShell() {
        for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]})
            if (fd >= 0) close(fd);
    }
};

// Two different pictures, so that one put in the other's place shows.
std::string picture_of(const std::string& name, const std::string& comment) {
    return safety_header + (comment.empty() ? "" : comment_extension(comment)) + safety_image + (name == "Y" ? safety_image : "") + trailer;
}

TEST(TwoShells, EditingTwoPicturesAtOnceEndsAsEachUserLeftThem) {
    const std::string names[2] = {"X", "Y"};
    for (int order = 0; order < 8; ++order) {
        const bool save[2] = {(order & 1) != 0, (order & 2) != 0};
        const int first = (order & 4) != 0 ? 1 : 0;
        SCOPED_TRACE("X " + std::string(save[0] ? "saves" : "leaves") + ", Y " + (save[1] ? "saves" : "leaves") +
                     ", " + (first == 0 ? "X" : "Y") + " first");
        ProgramDirectory program;
        testing_support::TempDir pictures;
        for (const std::string& name : names) pictures.file(name + ".GIF", picture_of(name, "Old " + name));
        const auto program_files = testing_support::file_names_in(program.dir.path());
        EditingShell shells[2];
        shells[0].start(pictures.path(), program, "X", save[0]);
        ASSERT_TRUE(shells[0].in_editor());
        shells[1].start(pictures.path(), program, "Y", save[1]);
        ASSERT_TRUE(shells[1].in_editor());
        // Both editors are open: neither picture has changed.
        for (const std::string& name : names)
            EXPECT_EQ(testing_support::file_contents(pictures.path() / (name + ".GIF")), picture_of(name, "Old " + name));
        EXPECT_EQ(shells[first].go_on(), 0);
        EXPECT_EQ(shells[1 - first].go_on(), 0);
        for (int k = 0; k < 2; ++k) {
            const std::string& name = names[k];
            const std::string want = save[k] ? picture_of(name, "").insert(safety_header.size() + safety_image.size() * (k + 1),
                                                                           comment_extension("Old " + name + "+" + name))
                                             : picture_of(name, "Old " + name);
            EXPECT_EQ(testing_support::file_contents(pictures.path() / (name + ".GIF")), want) << name;
        }
        EXPECT_EQ(testing_support::file_names_in(pictures.path()), (std::vector<std::string>{"X.GIF", "Y.GIF"}));
        EXPECT_EQ(testing_support::file_names_in(program.dir.path()), program_files);
    }
}

// ---- a kill at any file call ----

struct Command {
    const char* name;
    const char* file;
    std::string original;
    std::function<void(pc::ScriptedInput&, Shell&)> run;
};

const char small_jpeg_bytes[] =
    "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
    "\xFF\xC0\x00\x0B\x08\x00\x10\x00\x10\x01\x01\x11\x00\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\xFF\xD9";
const std::string small_jpeg(small_jpeg_bytes, sizeof small_jpeg_bytes - 1);

std::vector<Command> commands() {
    return {
        {"E and a save", "PIC.GIF", with_old,
         [](pc::ScriptedInput& input, Shell& shell) {
             input.key(key::end).keys("+new").key(key::alt_q);
             edit_gif_comment(shell, "C:PIC.GIF");
         }},
        {"a new GIF comment saved", "PIC.GIF", safety_header + safety_image + trailer,
         [](pc::ScriptedInput& input, Shell& shell) {
             input.keys("Y").keys("new").key(key::alt_q);
             edit_gif_comment(shell, "C:PIC.GIF");
         }},
        {"W", "PIC.JPG", small_jpeg,
         [](pc::ScriptedInput& input, Shell& shell) {
             input.keys("new").key(key::alt_q);
             write_jpeg_comment(shell, "C:PIC.JPG", true);
         }},
    };
}

// Without EMS a shell keeps its listing in swap files in the program directory:
// a second shell from the same directory must not list its pictures into the
// first one's panel (nor the first delete what the second lists).
TEST(TwoShells, WithoutEmsEachKeepsItsOwnListing) {
    ProgramDirectory program;
    testing_support::TempDir first_pictures, second_pictures;
    first_pictures.file("FIRST.GIF", with_old);
    second_pictures.file("SECOND.GIF", with_old);
    int scanned[2], go[2];
    ASSERT_EQ(pipe(scanned), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t first = start_shell(first_pictures.path(), program, "ems=off", [&](pc::ScriptedInput&, Shell& shell) {
        scan_directory(shell, 'C');
        char byte = 'S';
        [[maybe_unused]] auto w = write(scanned[1], &byte, 1);
        [[maybe_unused]] auto r = read(go[0], &byte, 1);
        // ".." and the one picture, in the panel's order.
        const std::string listed = listing_entry(shell.store, ListingId::main, 0).name + " " +
                                   listing_entry(shell.store, ListingId::main, 1).name;
        if (listed != ".. FIRST.GIF") {
            std::fprintf(stderr, "the first shell lists: %s\n", listed.c_str());
            _exit(4);
        }
    });
    char byte = 0;
    ASSERT_EQ(read(scanned[0], &byte, 1), 1);
    EXPECT_EQ(wait_for(start_shell(second_pictures.path(), program, "ems=off",
                                   [](pc::ScriptedInput&, Shell& shell) { scan_directory(shell, 'C'); })),
              0);
    [[maybe_unused]] auto w = write(go[1], &byte, 1);
    const int status = wait_for(first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first shell's listing changed: " << status;
    for (int fd : {scanned[0], scanned[1], go[0], go[1]}) close(fd);
}

TEST(KilledRuns, APictureIsOldOrNewAndWholeAndNoFileOfTheRunIsLeft) {
    ProgramDirectory program;
    const auto program_files = testing_support::file_names_in(program.dir.path());
    for (const Command& command : commands()) {
        // The picture the command makes when nothing stops it.
        std::string made;
        {
            testing_support::TempDir pictures;
            pictures.file(command.file, command.original);
            ASSERT_EQ(wait_for(start_shell(pictures.path(), program, "ems=on", command.run)), 0) << command.name;
            made = testing_support::file_contents(pictures.path() / command.file);
            ASSERT_NE(made, command.original) << command.name;
        }
        for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGKILL}) {
            for (FileFault kind : {FileFault::open_for_writing, FileFault::write, FileFault::close, FileFault::rename,
                                   FileFault::flush, FileFault::attributes}) {
                int killed = 0;
                for (int n = 1; n <= 40; ++n) {
                    SCOPED_TRACE(std::string(command.name) + ", signal " + std::to_string(signal) + " at call " +
                                 std::to_string(n) + " of kind " + std::to_string(static_cast<int>(kind)));
                    testing_support::TempDir pictures;
                    pictures.file(command.file, command.original);
                    const int status = wait_for(start_shell(pictures.path(), program, "ems=on",
                                                            [&](pc::ScriptedInput& input, Shell& shell) {
                                                                pc::dos::inject_file_kill(kind, n, signal);
                                                                command.run(input, shell);
                                                            }));
                    // The next run lists the directory and so takes away what a
                    // run killed between naming its new file and the move left.
                    ASSERT_EQ(wait_for(start_shell(pictures.path(), program, "ems=on",
                                                   [](pc::ScriptedInput&, Shell& next) { scan_directory(next, 'C'); })),
                              0);
                    const std::string now = testing_support::file_contents(pictures.path() / command.file);
                    EXPECT_TRUE(now == command.original || now == made) << now.size() << " bytes";
                    EXPECT_EQ(testing_support::file_names_in(pictures.path()), std::vector<std::string>{command.file});
                    EXPECT_EQ(testing_support::file_names_in(program.dir.path()), program_files);
                    if (!WIFSIGNALED(status)) {
                        EXPECT_EQ(now, made);
                        break;
                    }
                    EXPECT_EQ(WTERMSIG(status), signal);
                    ++killed;
                }
                EXPECT_GT(killed, 0) << command.name << ": kind " << static_cast<int>(kind) << " never reached";
            }
        }
    }
}

}  // namespace
