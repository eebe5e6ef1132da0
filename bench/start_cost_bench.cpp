// What a start of the viewer costs: lumarex showing a 16x16 GIF and ending,
// beside a process that only decodes the same file with the GIF library. Both
// are whole process starts (spawn to exit), so the difference is what the
// viewer pays to start its PC: the libraries it loads, their constructors, and
// the machine's own boot. Medians of many runs, after a few to warm the caches.
//
// Usage: start_cost_bench LUMAREX [RUNS]
// (gif_decode_once, beside this program, is the library's process.)
#include <fcntl.h>
#include <spawn.h>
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
// /dev/null) and waits for it; its status must be 0.
void run(const std::vector<std::string>& args, const fs::path& directory) {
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
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
}

struct Medians {
    double first = 0, second = 0;
};

// The two programs by turns, so that whatever else the machine does meanwhile
// weighs on both alike.
Medians median_starts_ms(const std::vector<std::string>& first, const std::vector<std::string>& second,
                         const fs::path& directory, int runs) {
    for (int i = 0; i < 5; ++i) {
        run(first, directory);
        run(second, directory);
    }
    std::vector<double> first_times, second_times;
    for (int i = 0; i < runs; ++i) {
        first_times.push_back(bench::time_ms([&] { run(first, directory); }));
        second_times.push_back(bench::time_ms([&] { run(second, directory); }));
    }
    return {bench::median(std::move(first_times)), bench::median(std::move(second_times))};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: start_cost_bench LUMAREX [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 200;
    try {
        bench::ScratchDirectory scratch("start_cost_bench");
        // The viewer lies alone in a program directory of its own, where it keeps
        // its settings: the warm-up runs make them, so no run asks for the card.
        const fs::path viewer = scratch.path() / "lumarex";
        fs::copy_file(argv[1], viewer);
        const fs::path picture = scratch.path() / "SMALL.GIF";
        write_small_gif(picture);
        const fs::path decoder = fs::read_symlink("/proc/self/exe").parent_path() / "gif_decode_once";
        const Medians m = median_starts_ms({viewer.string(), picture.filename().string()},
                                           {decoder.string(), picture.string()}, scratch.path(), runs);
        const double lumarex = m.first, library = m.second;
        std::printf("16x16 GIF, median of %d process starts: lumarex %.2f ms, GIF library %.2f ms (%.1fx)\n", runs,
                    lumarex, library, lumarex / library);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "start_cost_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
