#include "tests/support/subprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"

extern char** environ;

namespace testing_support {

ProcessResult run_without_terminal(const std::filesystem::path& program, const std::vector<std::string>& args,
                                   const RunOptions& options) {
    TempDir streams;
    const std::string out_path = (streams.path() / "out").string();
    const std::string err_path = (streams.path() / "err").string();
    // Absolute, since the child may start in another directory.
    const std::string program_file = std::filesystem::absolute(program).string();

    std::vector<std::string> env_text{"PICTRA_MACHINE=" + options.machine_profile};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("PICTRA_MACHINE=") && !entry.starts_with("PICTRA_SHARED_SCREEN=") &&
            !entry.starts_with("PICTRA_TERMINAL_TAKEN="))
            env_text.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> arg_text{options.argument0 ? *options.argument0 : program.string()};
    arg_text.insert(arg_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : arg_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string directory = options.directory.string();
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program_file.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProcessResult result;
    if (spawned != 0) return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = file_contents(out_path);
    result.err = file_contents(err_path);
    return result;
}

}  // namespace testing_support
