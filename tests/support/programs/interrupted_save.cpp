// A save caught in the middle of a rewrite in place and sent a signal from
// another process, for the end-to-end scripts: replaces a hard-linked file by
// the bytes of another, as the programs do, in a child that stops in the middle
// of the rewrite; the child is then sent the signal and let go on.
//   interrupted_save PROGRAM_DIR TARGET NEW_CONTENT KILL|TERM|HUP|INT
// The copy of the old file goes to PROGRAM_DIR, where the programs look for it.
// Prints how the child ended ("signal N") and what the target then holds ("old",
// "new" or "half"); status 1 when no stop fell in the middle of the rewrite.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_paths.h"
#include "platform/machine_profile.h"
#include "tests/support/file_contents.h"
#include "tests/support/stopped_rewrite.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: interrupted_save PROGRAM_DIR TARGET NEW_CONTENT KILL|TERM|HUP|INT\n");
        return 2;
    }
    const std::string name = argv[4];
    const int signal = name == "KILL" ? SIGKILL : name == "TERM" ? SIGTERM : name == "HUP" ? SIGHUP : name == "INT" ? SIGINT : 0;
    if (signal == 0) return 2;
    namespace fs = std::filesystem;
    const fs::path target = fs::canonical(argv[2]);
    pc::dos::boot(pc::MachineProfile{}, fs::current_path().string(), (fs::path(argv[1]) / "pictra").string());
    const std::optional<std::string> dos_target = pc::dos::dos_path(target.string());
    if (!dos_target) return 2;
    const std::string old_bytes = testing_support::file_contents(target);
    const std::string new_bytes = testing_support::file_contents(argv[3]);
    const pid_t child = testing_support::stopped_mid_rewrite(*dos_target, target, old_bytes, new_bytes);
    if (child < 0) return 1;
    const int status = testing_support::signal_and_wait(child, signal);
    const std::string now = testing_support::file_contents(target);
    std::printf("%s %d\n%s\n", WIFSIGNALED(status) ? "signal" : "status",
                WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status),
                now == old_bytes ? "old" : now == new_bytes ? "new" : "half");
    return 0;
}
