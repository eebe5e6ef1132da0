#pragma once
// Printer files as the tests write them into a program directory, byte by byte
// from the layouts the shell must read (written out here, not taken from the
// shell's own header), and a shell run whose printer ports are host files.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"

namespace printer_fixtures {

namespace fs = std::filesystem;

// A field of size bytes: the text, then NULs (or the filler after the first NUL).
inline std::string field(const std::string& text, size_t size, char filler = '\0') {
    std::string out = text.substr(0, size);
    if (out.size() < size) out += '\0';
    out.resize(size, filler);
    return out;
}

// One 95-byte record of PICTRA.GPD.
inline std::string list_record(const std::string& definition, const std::string& printer) {
    return field(definition, 15) + field(printer, 80);
}

struct Font {
    std::string name;
    std::string control;
};

// A definition: the magic, four NUL-terminated control strings, the count and
// the fonts.
inline std::string definition(const std::array<std::string, 4>& controls, const std::vector<Font>& fonts) {
    std::string out("Pictra Printer Driver\x1a", 22);
    for (const auto& c : controls) out += c + '\0';
    out += static_cast<char>(fonts.size());
    for (const auto& f : fonts) out += field(f.name, 15) + f.control + '\0';
    return out;
}

// DEFAULT.GPD: the port character and the 15-byte name field.
inline std::string choice(char port, const std::string& definition_name) {
    return std::string(1, port) + field(definition_name, 15);
}

// A picture directory mapped as drive D: (its root: no ".." before the
// pictures), a program directory of its own and LPT1 leading to a host file.
struct PrintSetup {
    testing_support::TempDir dir;
    fs::path pics = dir.dir("pics");
    fs::path lpt1 = dir.path() / "lpt1.out";
    std::string profile = "mouse=on,drives=C:/;D:" + pics.string() + ",lpt1=" + lpt1.string();
};

// The scratch files the shell's temporaries leave in a host directory.
inline std::vector<std::string> temporaries_in(const fs::path& directory) {
    std::vector<std::string> found;
    for (const auto& name : testing_support::file_names_in(directory))
        if (name.starts_with(".PICTRA-")) found.push_back(name);
    return found;
}

}  // namespace printer_fixtures
