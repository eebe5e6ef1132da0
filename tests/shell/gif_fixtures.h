#pragma once
// Small GIF files as byte strings, and the session the comment tests run in.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "shell/shell.h"
#include "tests/support/file_contents.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/headless_pc.h"

namespace gif_fixtures {

inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Signature and a 1x1 logical screen with a two-colour global table.
inline std::string header(const std::string& signature = "GIF89a") {
    return signature + bytes({1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
}

// One 1x1 image, decodable, ending with its 00 terminator.
inline std::string image() { return bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0}); }

inline std::string comment_extension(const std::string& text) {
    std::string out = bytes({0x21, 0xFE});
    for (size_t at = 0; at < text.size(); at += 255) {
        std::string part = text.substr(at, 255);
        out += static_cast<char>(part.size());
        out += part;
    }
    return out + bytes({0});
}

inline const std::string trailer = bytes({0x3B});

inline std::string text_of_length(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
    return text;
}

// A booted PC started in a picture directory, with a shell ready for one operation.
struct Session {
    explicit Session(const std::filesystem::path& directory, const std::string& profile = "")
        : machine(profile, directory) {
        shell_test::prepare_shell(shell);
    }
    pc::ScriptedInput& input() { return machine.input(); }
    std::filesystem::path program_directory() const { return machine.program_directory(); }

    testing_support::HeadlessPc machine;
    Shell shell;  // after the machine: its swap files go before the PC shuts down
};

}  // namespace gif_fixtures
