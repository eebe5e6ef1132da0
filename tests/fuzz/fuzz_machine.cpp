/*
 * Keeps one booted machine behind free functions, together with the temporary host directory it
 * runs in. Each function goes through machine(), so whichever is called first boots it and no
 * harness has to call boot() beforehand. Files are written and read with host calls straight in
 * that directory, which the machine sees as its start directory. A failed boot or write aborts the
 * process, so a harness never runs on a half-written input.
 */
#include "tests/fuzz/fuzz_machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_program_directory.h"
#include "platform/machine.h"

namespace fuzz_machine {

namespace {

// Owns the directory and the boot. Copying is deleted because a second object would shut down and
// delete the same things again.
class Machine {
public:
    Machine() {
        // In memory where the system offers it: the harness writes a file per input.
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string name = base + "/PF_XXXXXX";
        // mkdtemp replaces the X's in name itself, so directory_ can only be taken from it
        // afterwards.
        if (mkdtemp(name.data()) == nullptr) std::abort();
        directory_ = name;
        // The messages the notices show, from the program directory of the build.
        for (const char* f : {"PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"}) {
            // A message file that cannot be copied is passed over, and the boot goes on without
            // it.
            std::error_code ignored;
            std::filesystem::copy_file(std::filesystem::path(PICTRA_PROGRAM_DIR) / f, directory_ / f, ignored);
        }
        auto keyboard = std::make_unique<pc::ScriptedInput>();
        // The plain pointer is taken before the keyboard's ownership moves into the options, as it
        // is the only way left to script keys later.
        input_ = keyboard.get();
        pc::BootOptions options;
        options.profile = "clock=virtual,mounts=/dev/null";
        options.headless = true;
        options.input = std::move(keyboard);
        options.executable = (directory_ / "pictra").string();
        options.start_directory = directory_.string();
        if (pc::boot(std::move(options)) != 0) std::abort();
    }
    ~Machine() {
        // The machine goes down before the directory it runs in is removed.
        pc::shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const std::filesystem::path& directory() const { return directory_; }
    pc::ScriptedInput& input() { return *input_; }

private:
    std::filesystem::path directory_;
    pc::ScriptedInput* input_ = nullptr;
};

Machine& machine() {
    // Built on the first call and destroyed at normal exit; an abort skips the destructor and
    // leaves the directory behind.
    static Machine booted;
    return booted;
}

}  // namespace

void boot() { machine(); }

void write_file(const std::string& name, std::span<const uint8_t> bytes) {
    const std::string path = (machine().directory() / name).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    // An empty span may hold a null pointer, so nothing is written; opening with "wb" has already
    // emptied the file.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

void write_file_with_hole(const std::string& name, std::span<const uint8_t> bytes, size_t hole_at, size_t hole_bytes) {
    const std::string path = (machine().directory() / name).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    // hole_at must not exceed bytes.size(), or first() is undefined. With 10 bytes, hole_at 4 and
    // a hole of 100, four bytes are written, the position moves to 104, and six more make a file
    // of 110.
    const auto before = bytes.first(hole_at);
    const auto after = bytes.subspan(hole_at);
    // Past the end without writing, then the rest: the bytes passed over are a hole.
    if ((!before.empty() && std::fwrite(before.data(), 1, before.size(), f) != before.size()) ||
        std::fseek(f, static_cast<long>(hole_bytes), SEEK_CUR) != 0 ||
        (!after.empty() && std::fwrite(after.data(), 1, after.size(), f) != after.size()))
        std::abort();
    if (std::fclose(f) != 0) std::abort();
    // A hole at the end has no byte after it to make the file that long.
    if (after.empty() && truncate(path.c_str(), static_cast<off_t>(bytes.size() + hole_bytes)) != 0) std::abort();
}

std::vector<uint8_t> file_bytes(const std::string& name) {
    std::ifstream in(machine().directory() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void remove_file(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove(machine().directory() / name, ignored);
}

pc::ScriptedInput& input() { return machine().input(); }

std::string program_directory() {
    // Called for its effect alone: the directory is asked for only once the machine is booted.
    machine();
    return pc::dos::program_directory();
}

}  // namespace fuzz_machine
