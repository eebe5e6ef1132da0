// Comment work on large pictures, timed headless beside a plain copy (cp) or read
// (cat) of the same file in the same run: adding a comment to a 50 MB JPEG and to a
// 50 MB GIF, and copying out the comment at the end of a 50 MB GIF. A save flushes
// the new picture to the disk before it takes the old one's place, so the GIF save
// is also shown beside a copy that is flushed (dd conv=fsync).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/machine.h"
#include "shell/comments/comment_store.h"
#include "shell/comments/gif_comment_show.h"
#include "shell/comments/gif_comment_write.h"
#include "shell/comments/jpeg_comment_write.h"
#include "shell/panel/listing_store.h"
#include "shell/shell.h"
#include "shell/start_up.h"
#include "uilib/textui.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
constexpr size_t picture_bytes = 50u << 20;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double run(std::vector<std::string> argv, const char* out = "/dev/null") {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY, 0);
    auto start = Clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return 0;
    int status;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return seconds_since(start);
}

void write_file(const fs::path& p, const std::string& head, char fill, const std::string& tail) {
    std::ofstream f(p, std::ios::binary);
    f << head;
    std::string block(1 << 20, fill);
    for (size_t n = head.size() + tail.size(); n < picture_bytes; n += block.size())
        f.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), picture_bytes - n)));
    f << tail;
}

void report(const char* what, double ours, const char* ref_name, double ref) {
    std::printf("%-44s pictra %7.1f ms, %s %7.1f ms, ratio %.2f\n", what, ours * 1000, ref_name, ref * 1000, ours / ref);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: comment_io_bench PROGRAM_DIR WORK_DIR [PROFILE]\n");
        return 2;
    }
    fs::path work = argv[2];
    const std::string gif_head("GIF89a\x10\x00\x10\x00\x00\x00\x00,\x00\x00\x00\x00\x10\x00\x10\x00\x00\x08", 23);
    const std::string gif_tail("\x00\x21\xFE\x05Hello\x00;", 12);
    write_file(work / "BIG.GIF", gif_head, 0x55, std::string("\x00;", 2));
    write_file(work / "TAIL.GIF", gif_head, 0x55, gif_tail);
    static const char jpeg_bytes[] =
        "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
        "\xFF\xC0\x00\x0B\x08\x00\x10\x00\x10\x01\x01\x11\x00\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00";
    const std::string jpeg_head(jpeg_bytes, sizeof jpeg_bytes - 1);
    write_file(work / "BIG.JPG", jpeg_head, 0x55, std::string("\xFF\xD9", 2));

    pc::BootOptions options;
    options.headless = true;
    options.profile = argc > 3 ? argv[3] : "";
    options.executable = std::string(argv[1]) + "/pictra";
    options.start_directory = work.string();
    if (pc::boot(std::move(options)) != 0) return 1;
    Shell shell;
    ready_shell(shell);
    std::string drive(1, shell.current_drive);

    const std::string comment = "A comment for the benchmark";
    fill_comment_store(shell, {reinterpret_cast<const uint8_t*>(comment.data()), comment.size()});
    shell.target_name = drive + ":TAIL.TXT";
    // Medians of several rounds, ours and the reference taking turns, so that a
    // cold cache or a busy moment does not decide the ratio.
    constexpr int rounds = 7;
    std::vector<double> jpeg, jpeg_ref, gif, gif_ref, tail, tail_ref, synced_ref;
    for (int i = 0; i < rounds; ++i) {
        jpeg_ref.push_back(run({"cp", (work / "BIG.JPG").string(), (work / "COPY.JPG").string()}));
        auto start = Clock::now();
        write_jpeg_comment(shell, drive + ":BIG.JPG", false);
        jpeg.push_back(seconds_since(start));

        gif_ref.push_back(run({"cp", (work / "BIG.GIF").string(), (work / "COPY.GIF").string()}));
        // A save reaches the disk before it replaces the picture; a copy that is
        // flushed too shows what of the cost is the flush.
        synced_ref.push_back(run({"dd", "if=" + (work / "BIG.GIF").string(), "of=" + (work / "SYNCED.GIF").string(),
                                  "bs=1M", "conv=fsync", "status=none"}));
        start = Clock::now();
        write_gif_comment(shell, drive + ":BIG.GIF", comment);
        gif.push_back(seconds_since(start));

        tail_ref.push_back(run({"cat", (work / "TAIL.GIF").string()}));
        fs::remove(work / "TAIL.TXT");
        start = Clock::now();
        copy_gif_comment(shell, drive + ":TAIL.GIF", false);
        tail.push_back(seconds_since(start));
    }
    report("add a comment to a 50 MB JPEG", bench::median(jpeg), "cp", bench::median(jpeg_ref));
    report("add a comment to a 50 MB GIF", bench::median(gif), "cp", bench::median(gif_ref));
    report("add a comment to a 50 MB GIF", bench::median(gif), "dd conv=fsync", bench::median(synced_ref));
    report("copy out the comment at the end of a 50 MB GIF", bench::median(tail), "cat", bench::median(tail_ref));

    release_listing_store(shell.store);
    pc::shutdown();
    return 0;
}
