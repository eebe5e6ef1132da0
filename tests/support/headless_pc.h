#pragma once
// A booted emulated PC for one test: headless, virtual clock, scripted input, and
// readers for the cells of the text screen.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/scripted_input.h"

namespace testing_support {

class HeadlessPc {
public:
    // profile: extra PICTRA_MACHINE keys ("ems=off,mouse=on"); clock=virtual is
    // always added. start_directory: the directory the program "was started in".
    // executable: host path of the program (default: pictra in the program directory).
    explicit HeadlessPc(const std::string& profile = "", const std::filesystem::path& start_directory = {},
                        const std::filesystem::path& executable = {});
    ~HeadlessPc();
    HeadlessPc(const HeadlessPc&) = delete;
    HeadlessPc& operator=(const HeadlessPc&) = delete;

    pc::ScriptedInput& input() { return *input_; }

private:
    pc::ScriptedInput* input_;
};

// Cells of the text screen, 1-based.
uint8_t char_at(int x, int y);
uint8_t attr_at(int x, int y);
// len characters from (x, y) in reading order.
std::string text_at(int x, int y, int len);
// The 80 characters of row y.
std::string row_text(int y);

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Creates a file (parents too) with the given bytes.
    std::filesystem::path file(const std::string& relative, const std::string& bytes = "");
    std::filesystem::path dir(const std::string& relative);

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
