/*
 * Starts programs with posix_spawn, sends their output to two files in a temporary directory and
 * collects how they ended. The constructor prepares environment, arguments, descriptors and
 * signals; finish polls until the child ends or the deadline passes, then reads the files back.
 * The stored pid is positive only while a child is still to be reaped, so the destructor does
 * nothing after finish. exec_program takes another way and replaces the calling process.
 */
#include "tests/support/subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <thread>

#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"

extern char** environ;

namespace testing_support {

StartedProgram::StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                               const RunOptions& options)
    : streams_(std::make_unique<TempDir>()) {
    const std::string out_path = (streams_->path() / "out").string();
    const std::string err_path = (streams_->path() / "err").string();
    // Absolute, since the child may start in another directory.
    const std::string program_file = std::filesystem::absolute(program).string();

    std::vector<std::string> env_text{"PICTRA_MACHINE=" + options.machine_profile};
    // Added entries stand before the inherited ones, so a lookup that takes the first match, as
    // glibc's getenv does, finds them first.
    env_text.insert(env_text.end(), options.environment.begin(), options.environment.end());
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("PICTRA_MACHINE=") && !entry.starts_with("PICTRA_SHARED_SCREEN=") &&
            !entry.starts_with("PICTRA_TERMINAL_TAKEN="))
            env_text.emplace_back(entry);
    }
    std::vector<char*> envp;
    // These pointers lead into the strings of env_text, which must not change until the spawn is
    // done.
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    // argument0 changes only what the program sees as its name; the file started is still
    // program_file.
    std::vector<std::string> arg_text{options.argument0 ? *options.argument0 : program.string()};
    arg_text.insert(arg_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : arg_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Files take any amount of output while nobody reads; a full pipe would block the child until
    // finish.
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string directory = options.directory.string();
    // The actions run in the order they were added, so the streams are opened before the directory
    // changes.
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // The child starts with the default handling of every signal, whatever the
    // test runner set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigfillset(&defaults);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A blocked signal stays blocked across exec, so the mask is emptied as well.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    // When the spawn fails, pid_ stays -1 and finish returns a result with status -1 and no
    // output.
    if (posix_spawn(&pid, program_file.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

StartedProgram::~StartedProgram() {
    // With a timeout of zero, finish checks once and kills a child that is still running.
    if (pid_ > 0) finish(std::chrono::milliseconds(0));
}

ProcessResult StartedProgram::finish(std::chrono::milliseconds timeout) {
    ProcessResult result;
    if (pid_ <= 0) return result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    struct rusage usage {};
    for (;;) {
        const pid_t ended = wait4(pid_, &status, WNOHANG, &usage);
        if (ended == pid_) break;
        if (ended < 0) {
            // Nothing is left to wait for, and a kept pid could later belong to another process.
            pid_ = -1;
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timed_out = true;
            kill(pid_, SIGKILL);
            wait4(pid_, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // After a timeout status and signal keep their defaults, so the SIGKILL sent here is not taken
    // for the program's own end; memory and output are still filled in.
    if (!result.timed_out) {
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    // Linux counts ru_maxrss in KB.
    result.peak_memory_kb = usage.ru_maxrss;
    result.out = file_contents(streams_->path() / "out");
    result.err = file_contents(streams_->path() / "err");
    return result;
}

void exec_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                  const std::string& machine_profile) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (machine_profile.empty())
        unsetenv("PICTRA_MACHINE");
    else
        setenv("PICTRA_MACHINE", machine_profile.c_str(), 1);
    // execv passes on this process's environment, hence the setenv before it.
    execv(program.c_str(), argv.data());
}

ProcessResult run_without_terminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                                   const RunOptions& options) {
    return StartedProgram(program, args, options).finish();
}

}  // namespace testing_support
