// T on tagged GIFs (640x480, 256 colours, each with a comment), from the key
// press to the rebuilt panel, beside a loop that runs packor on the same files
// from a shell's way of starting programs: what the shell's own work costs per
// picture (its spawn, the comment carried into the JPEG, the rebuild).
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/host/scripted_input.h"
#include "platform/machine.h"
#include "shell/shell.h"
#include "shell/start_up.h"
#include "tests/viewer/gif_corpus.h"
#include "uilib/key_codes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A page holds 80 names, ".." one of them: a batch cannot tag more.
constexpr int pictures = 79;

std::vector<uint8_t> picture(uint32_t seed) {
    gif_test::GifFile file = gif_test::single_image(640, 480, 256, 256, 8, seed);
    file.comments = {"Picture " + std::to_string(seed) + ", taken on a summer day by the sea"};
    return gif_test::build_gif(file);
}

void put_pictures(const fs::path& directory) {
    fs::create_directories(directory);
    for (int i = 0; i < pictures; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%03d.GIF", i);
        bench::write_file(directory / name, picture(static_cast<uint32_t>(i + 1)));
    }
}

void remove_jpegs(const fs::path& directory) {
    for (const auto& e : fs::directory_iterator(directory))
        if (e.path().extension() == ".JPG") fs::remove(e.path());
}

// The reference: packor on each picture, one after the other, as a script would.
double packor_loop_ms(const fs::path& program_dir, const fs::path& directory) {
    const std::string packor = (program_dir / "packor").string();
    return bench::time_ms([&] {
        for (int i = 0; i < pictures; ++i) {
            char in[16], out[16];
            std::snprintf(in, sizeof in, "P%03d.GIF", i);
            std::snprintf(out, sizeof out, "P%03d.JPG", i);
            const std::string input = (directory / in).string(), output = (directory / out).string();
            const char* argv[] = {packor.c_str(), input.c_str(), output.c_str(), nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, packor.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return;
            int status = 0;
            waitpid(pid, &status, 0);
        }
    });
}

// The shell, headless: every picture tagged, then T; the time from the key to
// the panel waiting for the next one.
double batch_ms(const fs::path& program_dir, const fs::path& directory) {
    auto input = std::make_unique<pc::ScriptedInput>();
    Clock::time_point pressed, done;
    input->key(key::down);
    for (int i = 0; i < pictures; ++i) input->key(' ');
    input->check([&] { pressed = Clock::now(); }).key('t').check([&] { done = Clock::now(); }).key(key::f3);
    pc::BootOptions options;
    options.headless = true;
    options.input = std::move(input);
    options.profile = "clock=virtual";
    options.executable = (program_dir / "pictra").string();
    options.start_directory = directory.string();
    if (pc::boot(std::move(options)) != 0) return 0;
    try {
        pictra_main(0, nullptr);
    } catch (const pc::ProgramExit&) {
    }
    pc::shutdown();
    return std::chrono::duration<double, std::milli>(done - pressed).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: batch_convert_bench PROGRAM_DIR [RUNS]\n");
        return 2;
    }
    const fs::path program_dir = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    bench::ScratchDirectory scratch("pictra_batch_bench");
    // A program directory without the viewer: the shell starts straight on its panel.
    const fs::path programs = scratch.path() / "bin";
    fs::create_directories(programs);
    for (const char* f : {"pictra", "packor", "PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"})
        fs::copy_file(program_dir / f, programs / f);
    const fs::path pics = scratch.path() / "pics";
    put_pictures(pics);
    std::vector<double> reference, ours;
    for (int run = 0; run < runs; ++run) {
        remove_jpegs(pics);
        reference.push_back(packor_loop_ms(programs, pics));
        remove_jpegs(pics);
        ours.push_back(batch_ms(programs, pics));
    }
    int made = 0;
    for (const auto& e : fs::directory_iterator(pics)) made += e.path().extension() == ".JPG";
    const double a = bench::median(reference), b = bench::median(ours);
    std::printf("batch T of %d tagged GIFs (640x480, 256 colours, with comments), medians of %d runs:\n", pictures,
                runs);
    std::printf("  (a) packor on each file in a loop:                         %8.1f ms\n", a);
    std::printf("  (b) T on the tagged files, key to rebuilt panel:           %8.1f ms\n", b);
    std::printf("  ratio b/a: %.3f; the shell's own cost per picture: %.2f ms (goal: under 10); JPEGs made: %d   [0]\n",
                b / a, (b - a) / pictures, made);
    return 0;
}
