#pragma once
// A built program run as a user runs it from a script: no terminal, standard
// input from /dev/null, the machine profile in PICTRA_MACHINE. The child never
// joins the test runner's screen: the variables that pass a screen and a
// terminal on to a child program are left out of its environment.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class TempDir;

struct ProcessResult {
    int status = -1;  // the exit status; -1 when it did not start or did not exit
    int signal = 0;   // the signal that ended it, if one did
    bool timed_out = false;  // still running at the deadline: killed with SIGKILL
    long peak_memory_kb = 0;  // its largest resident set
    std::string out;
    std::string err;
};

struct RunOptions {
    std::string machine_profile{};           // empty: the default machine
    std::filesystem::path directory{};       // the working directory; empty: the test's own
    std::optional<std::string> argument0{};  // in place of the program's path
    std::vector<std::string> environment{};  // NAME=VALUE added to the child's
};

// A program started in the background, for a test that acts on it while it runs.
class StartedProgram {
public:
    StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const RunOptions& options);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Waits for its end, at most `timeout` (a child still running then is
    // killed, and the result says so); reaps it.
    ProcessResult finish(std::chrono::milliseconds timeout = std::chrono::minutes(10));

private:
    std::unique_ptr<TempDir> streams_;
    pid_t pid_ = -1;
};

// In a child already forked (a PtySession's), replaces it by the program, argv[0]
// its path, with PICTRA_MACHINE set to the profile (left out when it is empty).
// Returns only when the program cannot be started.
void exec_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                  const std::string& machine_profile = "");

ProcessResult run_without_terminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                                   const RunOptions& options);

inline ProcessResult run_without_terminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                                          const std::string& machine_profile = "") {
    return run_without_terminal(program, args, RunOptions{.machine_profile = machine_profile});
}

}  // namespace testing_support
