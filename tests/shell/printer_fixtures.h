#pragma once
// Printer files as the tests write them into a program directory, byte by byte
// from the layouts the shell must read (written out here, not taken from the
// shell's own header), and a shell run whose printer ports are host files.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_program_directory.h"
#include "tests/shell/gif_fixtures.h"
#include "tests/shell/shell_harness.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"
#include "uilib/key_codes.h"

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

// ---- a shell run that prints ----

using testing_support::attr_at;
using testing_support::char_at;
using testing_support::centred_column;
using testing_support::file_contents;
using testing_support::screen_shows;
using testing_support::text_at;
using shell_test::screen_cells;

using Screen = std::array<uint8_t, 4000>;

inline const std::string hello_gif =
    gif_fixtures::header() + gif_fixtures::comment_extension("Hello") + gif_fixtures::image() + gif_fixtures::trailer;
// The example of a definition: string 1 = 1B 40, 2 empty, 3 dropped, 4 empty.
inline const std::array<std::string, 4> example_controls = {"\x1b\x40", "", "\x1b\x33\x18", ""};

inline uint8_t popup(int fg) { return color::attribute(fg, color::light_gray); }
constexpr uint8_t yellow_on_black = color::attribute(color::yellow, color::black);

// Each differing cell, at most a few, by column and row.
inline void expect_same_screen(const Screen& actual, const Screen& expected) {
    int shown = 0;
    for (size_t i = 0; i < actual.size() && shown < 8; i += 2) {
        if (actual[i] == expected[i] && actual[i + 1] == expected[i + 1]) continue;
        ADD_FAILURE() << "cell (" << (i / 2) % 80 + 1 << ", " << (i / 2) / 80 + 1 << "): " << int(actual[i]) << "/"
                      << std::hex << int(actual[i + 1]) << " instead of " << std::dec << int(expected[i]) << "/"
                      << std::hex << int(expected[i + 1]);
        ++shown;
    }
}

// The screen that the drawing steps make over the given one; the screen on show
// is left as it is.
inline Screen drawn_over(const Screen& before, const std::function<void()>& steps) {
    const Screen now = screen_cells();
    pc::write_cells(1, 1, before);
    steps();
    const Screen expected = screen_cells();
    pc::write_cells(1, 1, now);
    return expected;
}

// Text cells of a solid yellow-on-black notice box (x1, 10)-(x2, 13).
inline void expect_yellow_box(int x1, int x2) {
    for (int x : {x1, x2})
        for (int y = 10; y <= 13; ++y) {
            if (x == 27 && y == 12) continue;  // the key prompt starts on the frame of the narrow box
            EXPECT_EQ(char_at(x, y), 0xDB) << x << "," << y;
            EXPECT_EQ(attr_at(x, y), yellow_on_black) << x << "," << y;
        }
    EXPECT_EQ(char_at(x1 + 1, 10), 0xDF);
    EXPECT_EQ(char_at(x1 + 1, 13), 0xDC);
    if (x1 > 1) {
        EXPECT_NE(char_at(x1 - 1, 11), 0xDB);
    }
    if (x2 < 80) {
        EXPECT_NE(char_at(x2 + 1, 11), 0xDB);
    }
}

inline void expect_text(int x, int y, const std::string& text, uint8_t attribute) {
    EXPECT_EQ(text_at(x, y, static_cast<int>(text.size())), text) << "row " << y;
    for (int i = 0; i < static_cast<int>(text.size()); ++i)
        EXPECT_EQ(attr_at(x + i, y), attribute) << "row " << y << " column " << x + i;
}

inline void expect_yellow_notice(int x1, int x2, int text_x, const std::string& text) {
    expect_yellow_box(x1, x2);
    expect_text(text_x < 0 ? centred_column(text) : text_x, 11, text, yellow_on_black);
    expect_text(27, 12, "Press any key to continue", yellow_on_black);
}

inline std::string sent(const std::string& sequence, const std::string& text) { return sequence + text + "\x0c"; }

class PrinterTest : public ::testing::Test {
protected:
    PrintSetup files;
    std::unique_ptr<testing_support::HeadlessPc> machine;
    fs::path program_dir;

    void boot(const std::string& extra_profile = "") {
        machine = std::make_unique<testing_support::HeadlessPc>(files.profile + extra_profile, files.pics);
        program_dir = machine->program_directory();
    }
    pc::ScriptedInput& input() { return machine->input(); }
    void program_file(const std::string& name, const std::string& bytes) {
        std::ofstream(program_dir / name, std::ios::binary) << bytes;
    }
    // One printer, EXAMPLE.GPD, with the example's control strings and fonts.
    void one_printer(const std::vector<Font>& fonts) {
        program_file("PICTRA.GPD", list_record("EXAMPLE.GPD", "Example printer"));
        program_file("EXAMPLE.GPD", definition(example_controls, fonts));
    }
    // The shell quits and nothing it made for the print is left behind.
    void finish() {
        input().key(key::f3);
        EXPECT_EQ(shell_test::run_shell(), 0);
        EXPECT_TRUE(input().done());
        EXPECT_EQ(temporaries_in(program_dir), std::vector<std::string>{});
    }
    std::string printed() const { return file_contents(files.lpt1); }
    bool list_shown() const {
        return screen_shows("Choose your printer: Up/Down, Enter to choose, Esc to cancel");
    }
    void TearDown() override { pc::dos::clear_file_faults(); }
};

}  // namespace printer_fixtures
