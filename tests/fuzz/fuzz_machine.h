#pragma once
// The emulated PC a harness reads its input through, booted once for the whole
// process: headless, on the virtual clock, with no mounts, its program directory
// and current directory one fresh host directory that goes when the process
// ends. The parsers that take their input from a DOS file are fed it as one.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/host/scripted_input.h"

namespace fuzz_machine {

// Boots the machine on the first call.
void boot();

// Writes bytes as the file name of the machine's directory (a plain 8.3 name),
// replacing what it held.
void write_file(const std::string& name, std::span<const uint8_t> bytes);
// The same with a hole of a sparse file of hole_bytes (reading as zeros) at
// offset hole_at of the bytes, where the file system makes one.
void write_file_with_hole(const std::string& name, std::span<const uint8_t> bytes, size_t hole_at, size_t hole_bytes);
// The file's bytes now, empty when it is missing.
std::vector<uint8_t> file_bytes(const std::string& name);
void remove_file(const std::string& name);

// The keyboard: keys a notice waits for. Running out ends the operation with
// pc::ScriptExhausted.
pc::ScriptedInput& input();

// Runs operation with keys on the keyboard and none left after it: one that
// waits for more keys than these ends there.
template <class Operation>
void with_keys(std::span<const int> keys, Operation operation) {
    input().clear();
    for (int k : keys) input().key(k);
    try {
        operation();
    } catch (const pc::ScriptExhausted&) {
    }
    input().clear();
}

// The program directory as a DOS path, with its trailing backslash.
std::string program_directory();

}  // namespace fuzz_machine
