#pragma once
// A built program run as a user runs it from a script: no terminal, standard
// input from /dev/null, the machine profile in PICTRA_MACHINE. The child never
// joins the test runner's screen: the variables that pass a screen and a
// terminal on to a child program are left out of its environment.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
    int status = -1;  // the exit status; -1 when it did not start or did not exit
    std::string out;
    std::string err;
};

struct RunOptions {
    std::string machine_profile{};           // empty: the default machine
    std::filesystem::path directory{};       // the working directory; empty: the test's own
    std::optional<std::string> argument0{};  // in place of the program's path
};

ProcessResult run_without_terminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                                   const RunOptions& options);

inline ProcessResult run_without_terminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                                          const std::string& machine_profile = "") {
    return run_without_terminal(program, args, RunOptions{.machine_profile = machine_profile});
}

}  // namespace testing_support
