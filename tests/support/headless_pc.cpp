/*
 * Boots the emulated PC for a test, reads its text screen back and makes the host directories the
 * test works in. The public constructors end in the private one, which joins the profile keys,
 * settles the program's path and boots. The screen readers go through pc::bios() and not through a
 * HeadlessPc object, so they depend on the machine that is booted at the time.
 */
#include "tests/support/headless_pc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>

#include "platform/machine.h"
#include "platform/hardware/text_screen.h"

namespace testing_support {

HeadlessPc::HeadlessPc(const std::string& profile, const std::filesystem::path& start_directory,
                       const std::filesystem::path& executable)
    : HeadlessPc(std::make_unique<pc::ScriptedInput>(), profile, start_directory, executable) {}

HeadlessPc::HeadlessPc(WithoutInput, const std::string& profile) : HeadlessPc(nullptr, profile, {}, {}) {}

HeadlessPc::HeadlessPc(std::unique_ptr<pc::ScriptedInput> input, const std::string& profile,
                       const std::filesystem::path& start_directory, const std::filesystem::path& executable) {
    // Taken before the move below hands the input to the boot options; input() later uses this
    // pointer without owning the object. It stays null for a machine without input.
    input_ = input.get();
    pc::BootOptions options;
    // PICTRA_TEST_PROFILE runs a whole suite on another machine, or a test in one
    // form of the shell's listing store; a test's own keys come after it and so win.
    // An empty mount table: the removable volumes of the machine the tests run on
    // are no drives of theirs.
    std::string keys = "clock=virtual,mounts=/dev/null";
    if (const char* suite = std::getenv("PICTRA_TEST_PROFILE"); suite && *suite) keys += "," + std::string(suite);
    // With ems=off from the environment and mouse=on from the test, the keys read
    // clock=virtual,mounts=/dev/null,ems=off,mouse=on. Empty parts are skipped so that no stray
    // comma is added.
    if (!profile.empty()) keys += "," + profile;
    options.profile = keys;
    options.headless = true;
    options.input = std::move(input);
    std::filesystem::path program = executable;
    if (program.empty()) {
        own_program_dir_ = std::make_unique<TempDir>();
        for (const char* f : {"PICTRA.MSG", "PICTRA.HLI", "PICTRA.HLP"})
            std::filesystem::copy_file(std::filesystem::path(PICTRA_PROGRAM_DIR) / f, own_program_dir_->path() / f);
        // An empty file: it gives the machine an executable path whose directory holds the data
        // files copied above.
        program = own_program_dir_->file("pictra");
    }
    program_directory_ = program.parent_path();
    options.executable = program.string();
    if (!start_directory.empty()) options.start_directory = start_directory.string();
    // A throw here means the destructor does not run and pc::shutdown() is not called, but the
    // members are still destroyed, which removes the program's own directory.
    if (pc::boot(std::move(options)) != 0) throw std::runtime_error("the emulated PC did not boot");
}

HeadlessPc::~HeadlessPc() {
    // The machine goes down first, while the program's directory still exists.
    pc::shutdown();
    own_program_dir_.reset();
}

pc::ScriptedInput& HeadlessPc::input() {
    if (!input_) throw std::logic_error("this machine was booted without input");
    return *input_;
}

// A cell is two bytes, character then attribute, and a row is 160. Column 3 of row 2 has its
// character at 160 + 4 = 164 and its attribute at 165. The position is not checked: x must be 1 to
// 80 and y 1 to 25.
uint8_t char_at(int x, int y) { return pc::bios().cells[(y - 1) * 160 + (x - 1) * 2]; }
uint8_t attr_at(int x, int y) { return pc::bios().cells[(y - 1) * 160 + (x - 1) * 2 + 1]; }

std::string text_at(int x, int y, int len) {
    std::string out;
    int offset = (y - 1) * 80 + (x - 1);
    // Reading runs on into the next row and stops after cell 2000, so the result can be shorter
    // than len: from column 79 of row 25 the offset is 1998 and at most 2 characters come back.
    for (int i = 0; i < len && offset + i < 2000; ++i) out += static_cast<char>(pc::bios().cells[(offset + i) * 2]);
    return out;
}

std::string row_text(int y) { return text_at(1, y, 80); }

bool screen_shows(const std::string& text) {
    for (int y = 1; y <= 25; ++y)
        if (row_text(y).find(text) != std::string::npos) return true;
    return false;
}

// An odd remainder is rounded down: 11 characters give 69 / 2 = 34. The text may have at most 78
// characters, or the column falls below 1.
int centred_column(const std::string& text) { return (80 - static_cast<int>(text.size())) / 2; }

std::string centred_text(int y, const std::string& text) {
    return text_at(centred_column(text), y, static_cast<int>(text.size()));
}

std::vector<std::string> file_names_in(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(directory)) names.push_back(e.path().filename().string());
    // The directory iterator promises no order, so the sort is what lets a test compare the list
    // with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        // A valid upper-case 8.3 name is shown by DOS as it is, so its DOS path cannot
        // shift while other tests add and remove their directories beside it.
        char name[9];
        // The mask keeps 24 bits, so the number takes exactly six digits: 0x1A2B gives PT001A2B,
        // eight characters and the closing null in name.
        std::snprintf(name, sizeof name, "PT%06X", rd() & 0xFFFFFFu);
        path_ = base / name;
        // False means the directory was already there, so another name is drawn and no two tests
        // share one; other errors throw.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    // The error code keeps remove_all from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::file(const std::string& relative, const std::string& bytes) {
    // The length comes from size(), so null bytes in the string are written too.
    return file(relative, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::filesystem::path TempDir::file(const std::string& relative, std::span<const uint8_t> bytes) {
    auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + p.string());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return p;
}

std::filesystem::path TempDir::dir(const std::string& relative) {
    auto p = path_ / relative;
    std::filesystem::create_directories(p);
    return p;
}

}  // namespace testing_support
