// A full rebuild of the panel (scan, sort, paint) of a directory, timed headless
// beside `ls -f` of the same directory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/machine.h"
#include "shell/panel/listing_store.h"
#include "shell/panel/main_screen.h"
#include "shell/shell.h"
#include "shell/start_up.h"
#include "uilib/textui.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Seconds from just before the spawn until ls is reaped, so the start and exit of that process
// count, while the rebuild is timed inside this one. A spawn that fails gives 0.
double time_ls(const std::string& directory) {
    auto start = Clock::now();
    const char* argv[] = {"ls", "-f", directory.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The names go to /dev/null, so they neither mix with the result line nor cost the time a
    // terminal takes to draw them.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawnp(&pid, "ls", &actions, nullptr, const_cast<char**>(argv), environ) != 0) return 0;
    int status;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: panel_rebuild_bench PROGRAM_DIR DIRECTORY RUNS [PROFILE]\n");
        return 2;
    }
    std::string program_dir = argv[1], directory = argv[2];
    // atoi gives 0 for text that is no number; the floor of 1 leaves the medians at least one
    // sample, so "abc" or "-3" means one run.
    int runs = std::max(1, std::atoi(argv[3]));
    pc::BootOptions options;
    options.headless = true;
    options.profile = argc > 4 ? argv[4] : "";
    options.executable = program_dir + "/pictra";
    options.start_directory = directory;
    if (pc::boot(std::move(options)) != 0) return 1;
    Shell shell;
    ready_shell(shell);
    std::vector<double> ours, ref;
    // Timed by turns, so that a change in the machine's load falls on both lists.
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        rebuild_panel(shell);
        ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        ref.push_back(time_ls(directory));
    }
    // The samples are seconds: medians of 0.004 and 0.002 print as 4.00 ms, 2.00 ms and ratio 2.0.
    std::printf("panel rebuild of %d names: pictra %.2f ms, ls -f %.2f ms, ratio %.1f\n", shell.entry_count,
                bench::median(ours) * 1000, bench::median(ref) * 1000, bench::median(ours) / bench::median(ref));
    release_listing_store(shell.store);
    pc::shutdown();
    return 0;
}
