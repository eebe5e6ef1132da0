// What a start of the viewer costs: lumarex showing a 16x16 GIF and ending,
// beside a process that only decodes the same file with the GIF library. Both
// are whole process starts (spawn to exit), so the difference is what the
// viewer pays to start its PC: the libraries it loads, their constructors, and
// the machine's own boot. Medians of many runs, after a few to warm the caches.
//
// Both the wall time and the CPU time (user and system, of the process and its
// threads) are shown: on a loaded machine the wall time also holds the waits
// for a processor. With a second viewer (another build of it), the three run
// by turns, so that a before and an after are measured under the same load.
//
// Usage: start_cost_bench LUMAREX [RUNS [OTHER_LUMAREX]]
// (gif_decode_once, beside this program, is the library's process.)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gif_lib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A 16x16 picture in four colours, written by the library itself.
void write_small_gif(const fs::path& path) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) throw std::runtime_error("cannot write " + path.string());
    const std::array<GifColorType, 4> colours{{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
    ColorMapObject* map = GifMakeMapObject(4, colours.data());
    EGifPutScreenDesc(gif, 16, 16, 2, 0, map);
    EGifPutImageDesc(gif, 0, 0, 16, 16, false, nullptr);
    std::array<GifPixelType, 16> row{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) row[static_cast<size_t>(x)] = static_cast<GifPixelType>((x / 4 + y / 4) % 4);
        EGifPutLine(gif, row.data(), 16);
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK) throw std::runtime_error("cannot write " + path.string());
}

// Runs the program in directory with no terminal (input, output and errors on
// /dev/null) and waits for it; its status must be 0. Its CPU time in ms.
double run(const std::vector<std::string>& args, const fs::path& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Medians {
    double wall = 0, cpu = 0;
};

// The programs by turns, so that whatever else the machine does meanwhile
// weighs on all alike.
std::vector<Medians> median_starts_ms(const std::vector<std::vector<std::string>>& programs,
                                      const fs::path& directory, int runs) {
    for (int i = 0; i < 5; ++i)
        for (const auto& program : programs) run(program, directory);
    std::vector<std::vector<double>> wall(programs.size()), cpu(programs.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t p = 0; p < programs.size(); ++p) {
            double used = 0;
            wall[p].push_back(bench::time_ms([&] { used = run(programs[p], directory); }));
            cpu[p].push_back(used);
        }
    }
    std::vector<Medians> out;
    for (size_t p = 0; p < programs.size(); ++p)
        out.push_back({bench::median(std::move(wall[p])), bench::median(std::move(cpu[p]))});
    return out;
}

double load_average() {
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: start_cost_bench LUMAREX [RUNS [OTHER_LUMAREX]]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 200;
    try {
        bench::ScratchDirectory scratch("start_cost_bench");
        // Each viewer lies alone in a program directory of its own, where it keeps
        // its settings: the warm-up runs make them, so no run asks for the card.
        const fs::path picture = scratch.path() / "SMALL.GIF";
        write_small_gif(picture);
        const fs::path decoder = fs::read_symlink("/proc/self/exe").parent_path() / "gif_decode_once";
        std::vector<std::vector<std::string>> programs{{decoder.string(), picture.string()}};
        std::vector<std::string> names{"GIF library"};
        for (int at : {1, 3}) {
            if (at >= argc) continue;
            const fs::path home = scratch.path() / ("viewer" + std::to_string(at));
            fs::create_directory(home);
            fs::copy_file(argv[at], home / "lumarex");
            programs.push_back({(home / "lumarex").string(), picture.filename().string()});
            names.push_back(argv[at]);
        }
        const double load_before = load_average();
        const std::vector<Medians> m = median_starts_ms(programs, scratch.path(), runs);
        std::printf("16x16 GIF, median of %d process starts (load average %.1f to %.1f):\n", runs, load_before,
                    load_average());
        for (size_t p = 0; p < programs.size(); ++p)
            std::printf("  %-40s wall %.2f ms (%.1fx), CPU %.2f ms (%.1fx)\n", names[p].c_str(), m[p].wall,
                        m[p].wall / m[0].wall, m[p].cpu, m[p].cpu / m[0].cpu);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "start_cost_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
