#pragma once
// A booted emulated PC for one test: headless, virtual clock, scripted input (or
// none at all), and readers for the cells of the text screen.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/host/scripted_input.h"

namespace testing_support {

class TempDir;

// Nobody at the keyboard: the machine has no input at all, as a program run from
// a script without a terminal.
struct WithoutInput {};
inline constexpr WithoutInput without_input{};

class HeadlessPc {
public:
    // profile: extra PICTRA_MACHINE keys ("ems=off,mouse=on"); clock=virtual and
    // an empty mount table (mounts=/dev/null) come before them. start_directory: the directory the program "was started in".
    // executable: host path of the program. By default the program gets a directory
    // of its own holding copies of the built data files, so tests running side by
    // side never share the files a program keeps beside itself (swap files, settings).
    explicit HeadlessPc(const std::string& profile = "", const std::filesystem::path& start_directory = {},
                        const std::filesystem::path& executable = {});
    explicit HeadlessPc(WithoutInput, const std::string& profile = "");
    ~HeadlessPc();
    HeadlessPc(const HeadlessPc&) = delete;
    HeadlessPc& operator=(const HeadlessPc&) = delete;

    // Not for a machine without input.
    pc::ScriptedInput& input();

    // The program's own directory (host path).
    const std::filesystem::path& program_directory() const { return program_directory_; }

private:
    HeadlessPc(std::unique_ptr<pc::ScriptedInput> input, const std::string& profile,
               const std::filesystem::path& start_directory, const std::filesystem::path& executable);

    pc::ScriptedInput* input_;
    std::unique_ptr<TempDir> own_program_dir_;
    std::filesystem::path program_directory_;
};

// Cells of the text screen, 1-based.
uint8_t char_at(int x, int y);
uint8_t attr_at(int x, int y);
// len characters from (x, y) in reading order.
std::string text_at(int x, int y, int len);
// The 80 characters of row y.
std::string row_text(int y);
// Whether a row of the text screen holds the text.
bool screen_shows(const std::string& text);
// The column where a text centred on the 80-column screen starts.
int centred_column(const std::string& text);
// What row y holds where the text would stand centred, as long as the text.
std::string centred_text(int y, const std::string& text);

// The names in a host directory, sorted.
std::vector<std::string> file_names_in(const std::filesystem::path& directory);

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
    std::filesystem::path file(const std::string& relative, std::span<const uint8_t> bytes);
    std::filesystem::path dir(const std::string& relative);

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
