// The settings file: reading it whole, short or hand-edited, and writing it back.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_program_directory.h"
#include "shell/shell_config.h"
#include "tests/support/file_contents.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"

using namespace testing_support;
namespace fs = std::filesystem;

// Every field, for a failed comparison.
void PrintTo(const ShellConfig& c, std::ostream* os) {
    *os << "{directory " << c.directory_color << ", command " << c.command_color << ", command highlight "
        << c.command_highlight_color << ", panel background " << c.panel_background << ", GIF " << c.gif_color
        << ", pop-up background " << c.popup_background << ", pop-up " << c.popup_color << ", pop-up highlight "
        << c.popup_highlight << ", DOS 7 notice " << c.dos7_notice_shown << ", enter views " << int{c.enter_views}
        << ", fade " << int{c.viewer_fade} << ", delay \"" << c.slide_delay << "\"}";
}

namespace {

// A program directory of its own, so that no test writes beside the shared build.
fs::path config_program_dir(TempDir& dir, const std::string& bin_name = "bin",
                             const std::string& program = "pictra") {
    // The empty program file is made as well, because the tests hand its path to HeadlessPc and
    // expect to find it in the directory listing afterwards.
    auto bin = dir.dir(bin_name);
    dir.file(bin_name + "/" + program);
    return bin;
}

// Every field different from its default, the notice word with both bytes set.
const std::string full_file{"\x03\x00"   // directory_color 3
                            "\x04\x00"   // command_color 4
                            "\x05\x00"   // command_highlight_color 5
                            "\x06\x00"   // panel_background 6
                            "\x0C\x00"   // gif_color 12
                            "\x02\x00"   // popup_background 2
                            "\x09\x00"   // popup_color 9
                            "\x0E\x00"   // popup_highlight 14
                            "\x02\x01"   // dos7_notice_shown 0x0102
                            "\x01"       // enter_views
                            "\x01"       // viewer_fade
                            "7",         // slide_delay
                            21};

// The same values as full_file, field by field, so a load of that file must equal this and a save
// of this must give those bytes. A change to one needs the same change to the other.
ShellConfig full_config() {
    ShellConfig c;
    c.directory_color = color::cyan;
    c.command_color = color::red;
    c.command_highlight_color = color::magenta;
    c.panel_background = color::brown;
    c.gif_color = color::light_red;
    c.popup_background = color::green;
    c.popup_color = color::light_blue;
    c.popup_highlight = color::yellow;
    c.dos7_notice_shown = 0x0102;
    c.enter_views = 1;
    c.viewer_fade = 1;
    c.slide_delay = "7";
    return c;
}

// Gives each test its own directory with a program in it and a machine that runs that program.
// Tests put bytes in the settings file, load them through load(), or save and read the bytes back.
class ConfigFile : public ::testing::Test {
protected:
    // The order of these members matters, since they are initialised from top to bottom: the
    // machine needs the paths of dir and bin, and program_dir is asked for only once the machine
    // exists. Destruction runs the other way, so the directory outlives the machine.
    TempDir dir;
    fs::path bin = config_program_dir(dir);
    HeadlessPc machine{"", dir.path(), bin / "pictra"};
    std::string program_dir = pc::dos::program_directory();

    fs::path settings() const { return bin / "PICTRA.CFG"; }
    void write_settings(const std::string& bytes) { dir.file("bin/PICTRA.CFG", bytes); }
    // Returns what load_config returns, which the tests below expect to be the notice word from
    // the file, or 0 when the file does not hold it.
    int load(ShellConfig& c) { return load_config(c, program_dir); }
};

}  // namespace

// With no file the load still writes to its argument. Starting from full_config() proves it, as
// every field there differs from its default.
TEST_F(ConfigFile, MissingFileGivesTheDefaults) {
    ShellConfig c = full_config();  // whatever was there before is replaced
    EXPECT_EQ(load(c), 0);
    ShellConfig defaults;
    EXPECT_EQ(c, defaults);
    EXPECT_EQ(c.panel_background, color::blue);
    EXPECT_EQ(c.directory_color, color::light_green);
    EXPECT_EQ(c.popup_highlight, color::white);
    EXPECT_EQ(c.slide_delay, "5");
}

// The two notice bytes 02 01 are low byte first, so they read as 0x0102. Setting both bytes shows
// that neither is dropped or swapped, in the field as well as in the returned value.
TEST_F(ConfigFile, FullFileFillsEveryField) {
    write_settings(full_file);
    ShellConfig c;
    EXPECT_EQ(load(c), 0x0102);
    EXPECT_EQ(c, full_config());
}

// The parameter is the length in bytes to which the settings file is cut.
class ShortConfigFile : public ConfigFile, public ::testing::WithParamInterface<size_t> {};

// A cut in the middle of a word discards that word. With length 5, directory_color (ends at 2) and
// command_color (ends at 4) are kept, while command_highlight_color, which ends at 6, falls back
// to its default although one of its bytes is there.
TEST_P(ShortConfigFile, DefaultsFromTheFirstMissingField) {
    const size_t length = GetParam();
    write_settings(full_file.substr(0, length));
    const ShellConfig stored = full_config();
    const ShellConfig defaults;
    // A field counts only when all its bytes are in the file.
    auto kept = [length](size_t end) { return end <= length; };
    ShellConfig want;
    want.directory_color = kept(2) ? stored.directory_color : defaults.directory_color;
    want.command_color = kept(4) ? stored.command_color : defaults.command_color;
    want.command_highlight_color = kept(6) ? stored.command_highlight_color : defaults.command_highlight_color;
    want.panel_background = kept(8) ? stored.panel_background : defaults.panel_background;
    want.gif_color = kept(10) ? stored.gif_color : defaults.gif_color;
    want.popup_background = kept(12) ? stored.popup_background : defaults.popup_background;
    want.popup_color = kept(14) ? stored.popup_color : defaults.popup_color;
    want.popup_highlight = kept(16) ? stored.popup_highlight : defaults.popup_highlight;
    want.dos7_notice_shown = kept(18) ? stored.dos7_notice_shown : defaults.dos7_notice_shown;
    // From here each field is a single byte, so the ends go up by one instead of two.
    want.enter_views = kept(19) ? stored.enter_views : defaults.enter_views;
    want.viewer_fade = kept(20) ? stored.viewer_fade : defaults.viewer_fade;
    want.slide_delay = kept(21) ? stored.slide_delay : defaults.slide_delay;

    // Loading into used settings shows up a field that is left alone. The delay becomes "9"
    // because that is neither the stored "7" nor the default "5".
    ShellConfig c = full_config();
    c.slide_delay = "9";
    EXPECT_EQ(load(c), kept(18) ? 0x0102 : 0);
    EXPECT_EQ(c, want);
}

// The end of the range is exclusive, so the lengths run from 0, an empty file, to 20, where just
// the delay is missing. The whole 21 bytes are covered by FullFileFillsEveryField.
INSTANTIATE_TEST_SUITE_P(EveryLength, ShortConfigFile, ::testing::Range<size_t>(0, 21));

// Eight bytes end exactly after panel_background, so the cut falls between two fields: the fourth
// word is still taken from the file and the fifth is the first default.
TEST_F(ConfigFile, AnEightByteFileKeepsTheFirstFourWords) {
    write_settings(full_file.substr(0, 8));
    ShellConfig c;
    EXPECT_EQ(load(c), 0);
    EXPECT_EQ(c.panel_background, color::brown);
    EXPECT_EQ(c.command_highlight_color, color::magenta);
    EXPECT_EQ(c.gif_color, color::light_gray);
    EXPECT_EQ(c.popup_background, color::light_gray);
}

// One change to full_file: the bytes to put at an offset, and the value the load must then give
// for the field there.
struct EditedValue {
    const char* what;
    size_t offset;
    std::string bytes;
    uint16_t ShellConfig::*word;  // nullptr: the delay digit
    // An int holds either kind of result, a 16-bit word or a character such as '5'.
    int expected;                 // the word, or the delay character
};

// Each case edits one field of an otherwise valid file.
class HandEditedConfigFile : public ConfigFile, public ::testing::WithParamInterface<EditedValue> {};

// A bad value costs only its own field, not the whole file: the load still returns the notice word
// 0x0102 and the other fields stay as stored.
TEST_P(HandEditedConfigFile, ValuesTheDialogCouldNotSetFallBackToTheirDefaults) {
    const auto& p = GetParam();
    std::string bytes = full_file;
    // The replacement has the length of what it replaces, so the file stays at 21 bytes and later
    // fields keep their offsets.
    bytes.replace(p.offset, p.bytes.size(), p.bytes);
    write_settings(bytes);
    ShellConfig c;
    EXPECT_EQ(load(c), 0x0102);
    // A null member pointer must not be dereferenced, so it selects the comparison of the delay.
    if (p.word)
        EXPECT_EQ(c.*p.word, p.expected);
    else
        EXPECT_EQ(c.slide_delay, std::string(1, static_cast<char>(p.expected)));
    // The neighbours keep what the file says.
    EXPECT_EQ(c.enter_views, 1);
    // These two lie at offsets 18 and 2, which none of the cases edits.
    EXPECT_EQ(c.command_color, color::red);
}

// The cases sit on both sides of each limit. The panel background takes 7 but not 0 or 8, the
// pop-up background takes 0 but not 8, and a text colour takes 0 and 15 but not 16. Words are
// judged whole: 2C 01 is 300 and gives the default 15. Explicit lengths keep the zero bytes, at
// which a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Values, HandEditedConfigFile,
    ::testing::Values(EditedValue{"black_panel", 6, std::string("\x00\x00", 2), &ShellConfig::panel_background, 1},
                      EditedValue{"panel_200", 6, std::string("\xC8\x00", 2), &ShellConfig::panel_background, 1},
                      EditedValue{"panel_8", 6, std::string("\x08\x00", 2), &ShellConfig::panel_background, 1},
                      EditedValue{"panel_7_kept", 6, std::string("\x07\x00", 2), &ShellConfig::panel_background, 7},
                      EditedValue{"directory_16", 0, std::string("\x10\x00", 2), &ShellConfig::directory_color, 10},
                      EditedValue{"directory_0_kept", 0, std::string("\x00\x00", 2), &ShellConfig::directory_color, 0},
                      EditedValue{"gif_high_byte", 8, std::string("\x07\x01", 2), &ShellConfig::gif_color, 7},
                      EditedValue{"highlight_15_kept", 14, std::string("\x0F\x00", 2), &ShellConfig::popup_highlight,
                                  15},
                      EditedValue{"highlight_300", 14, std::string("\x2C\x01", 2), &ShellConfig::popup_highlight, 15},
                      EditedValue{"popup_background_8", 10, std::string("\x08\x00", 2),
                                  &ShellConfig::popup_background, 7},
                      EditedValue{"popup_background_0_kept", 10, std::string("\x00\x00", 2),
                                  &ShellConfig::popup_background, 0},
                      EditedValue{"popup_color_ffff", 12, std::string("\xFF\xFF", 2), &ShellConfig::popup_color, 0},
                      EditedValue{"delay_zero", 20, "0", nullptr, '5'},
                      EditedValue{"delay_letter", 20, "x", nullptr, '5'},
                      EditedValue{"delay_binary", 20, std::string("\x07", 1), nullptr, '5'},
                      EditedValue{"delay_9_kept", 20, "9", nullptr, '9'},
                      EditedValue{"delay_1_kept", 20, "1", nullptr, '1'}),
    [](const auto& test) { return std::string(test.param.what); });

// Unlike the colours and the delay, these fields have no range check: 0xFFFF, 2 and 6 come back as
// they are.
TEST_F(ConfigFile, OptionBytesAndTheNoticeWordAreKeptAsStored) {
    std::string bytes = full_file;
    // Offsets 16 to 20 are the notice word, the two option bytes and the delay. The "3" is a
    // literal of its own because the hex escape before it would otherwise take it in as another
    // digit.
    bytes.replace(16, 5, std::string("\xFF\xFF\x02\x06" "3", 5));
    write_settings(bytes);
    ShellConfig c;
    EXPECT_EQ(load(c), 0xFFFF);
    EXPECT_EQ(c.enter_views, 2);
    EXPECT_EQ(c.viewer_fade, 6);
    EXPECT_EQ(c.slide_delay, "3");
}

// Comparing with full_file fixes the order, width and byte order of every field, which the load
// relies on.
TEST_F(ConfigFile, SaveWritesTwentyOneLittleEndianBytes) {
    ShellConfig c = full_config();
    c.dos7_notice_shown = 0;  // the argument, not the field, is stored
    save_config(c, 0x0102);
    EXPECT_EQ(testing_support::file_contents(settings()), full_file);
}

// The longer file would show a tail left behind by a save that does not cut it off, the shorter
// one a save that depends on the old size.
TEST_F(ConfigFile, SaveReplacesALongerOrShorterFileWhole) {
    for (const std::string& old : {std::string(40, 'x'), std::string(3, 'y')}) {
        write_settings(old);
        save_config(ShellConfig{}, 1);
        std::string bytes = testing_support::file_contents(settings());
        ASSERT_EQ(bytes.size(), 21u);
        EXPECT_EQ(bytes.substr(16, 2), std::string("\x01\x00", 2));
        // The default colours 10, 7, 10 and 1 as words, low byte first.
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x0A\x00\x07\x00\x0A\x00\x01\x00", 8));
        EXPECT_EQ(bytes.substr(18), std::string("\x00\x00" "5", 3));
    }
    // Nothing but the settings and the program is left, so a scratch file used by the save is gone
    // again.
    EXPECT_EQ(testing_support::file_names_in(bin), (std::vector<std::string>{"PICTRA.CFG", "pictra"}));
}

// The fade value 0x81 has its top bit set and must come back as the same byte. The notice word
// comes from the argument 7, so the field is set to 7 before the comparison.
TEST_F(ConfigFile, SavedSettingsLoadBackUnchanged) {
    ShellConfig c = full_config();
    c.viewer_fade = 0x81;
    c.popup_background = color::black;
    c.slide_delay = "2";
    save_config(c, 7);
    ShellConfig back;
    EXPECT_EQ(load(back), 7);
    c.dos7_notice_shown = 7;
    EXPECT_EQ(back, c);
}

// The save has no result to check, so the test looks at what is on the disk: the directory is
// still there, still empty, with nothing beside it. The load then returns 0, as for a missing
// file.
TEST_F(ConfigFile, AnUnwritableNameIsPassedOverSilently) {
    fs::create_directory(settings());  // a directory where the file should be
    save_config(full_config(), 1);
    EXPECT_TRUE(fs::is_directory(settings()));
    EXPECT_TRUE(fs::is_empty(settings()));
    EXPECT_EQ(testing_support::file_names_in(bin), (std::vector<std::string>{"PICTRA.CFG", "pictra"}));
    ShellConfig c;
    EXPECT_EQ(load(c), 0);
}

struct Fault {
    const char* what;
    pc::dos::FileFault kind;
};

// The parameter is the kind of file operation that is made to fail.
class FailingSave : public ConfigFile, public ::testing::WithParamInterface<Fault> {};

// Whichever step of the save fails, the settings file is afterwards either the old
// one or the new one, whole, and nothing else is left beside it.
TEST_P(FailingSave, LeavesTheOldFileOrTheNewOneWhole) {
    const std::string old_bytes = full_file;
    ShellConfig fresh;
    fresh.gif_color = color::light_magenta;
    // The failing call moves from the first to the sixth of its kind. When the save makes fewer
    // calls than that, the fault is not met and the new file is the right outcome.
    for (int nth = 1; nth <= 6; ++nth) {
        write_settings(old_bytes);
        pc::dos::inject_file_fault(GetParam().kind, nth, ENOSPC);
        save_config(fresh, 0);
        // Cleared in every round, so that a fault the save did not reach cannot strike later.
        pc::dos::clear_file_faults();
        std::string bytes = testing_support::file_contents(settings());
        // Anything other than the old bytes must be the complete new file: 21 bytes with 13, light
        // magenta, in the low byte of gif_color at offset 8, where the old file has 12.
        if (bytes != old_bytes) {
            ASSERT_EQ(bytes.size(), 21u) << "call " << nth;
            EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 13) << "call " << nth;
        }
        EXPECT_EQ(testing_support::file_names_in(bin), (std::vector<std::string>{"PICTRA.CFG", "pictra"})) << "call " << nth;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingSave,
                         ::testing::Values(Fault{"open", pc::dos::FileFault::open_for_writing},
                                           Fault{"write", pc::dos::FileFault::write},
                                           Fault{"rename", pc::dos::FileFault::rename},
                                           Fault{"close", pc::dos::FileFault::close},
                                           Fault{"flush", pc::dos::FileFault::flush}),
                         [](const auto& test) { return std::string(test.param.what); });

// Stricter than the cases above: when the first write fails, the new settings are not acceptable
// either, and the old bytes must all be there.
TEST_F(ConfigFile, AFailedWriteKeepsTheOldSettings) {
    write_settings(full_file);
    pc::dos::inject_file_fault(pc::dos::FileFault::write, 1, ENOSPC);
    save_config(ShellConfig{}, 0);
    pc::dos::clear_file_faults();
    EXPECT_EQ(testing_support::file_contents(settings()), full_file);
}

TEST_F(ConfigFile, WithoutRoomForAScratchFileTheSettingsAreWrittenInPlace) {
    // The first file opened for writing is the scratch file; it cannot be made.
    pc::dos::inject_file_fault(pc::dos::FileFault::open_for_writing, 1, EACCES);
    // No settings file exists yet, so the bytes found afterwards can only come from this save. The
    // fault hits just the first open, which lets the second one, for the settings file itself,
    // succeed.
    save_config(full_config(), 0x0102);
    pc::dos::clear_file_faults();
    EXPECT_EQ(testing_support::file_contents(settings()), full_file);
}

struct ProgramName {
    const char* what;
    const char* bin;
    const char* program;
};

class SettingsFileName : public ::testing::TestWithParam<ProgramName> {};

// save_config is given no path and finds the directory through the running program, so the machine
// must be set up with that program first. The name is in capitals even when the program's is not.
TEST_P(SettingsFileName, TakesTheProgramNameWithTheExtensionCfg) {
    TempDir dir;
    auto bin = config_program_dir(dir, GetParam().bin, GetParam().program);
    HeadlessPc machine("", dir.path(), bin / GetParam().program);
    ShellConfig saved;
    saved.gif_color = color::light_magenta;
    save_config(saved, 0);
    EXPECT_EQ(testing_support::file_contents(bin / "PICTRA.CFG").size(), 21u);
    EXPECT_EQ(testing_support::file_names_in(bin), (std::vector<std::string>{"PICTRA.CFG", GetParam().program}));
    // A file written one level too high would appear here, for example if the dot in "V3.1" were
    // taken for the start of the extension.
    EXPECT_EQ(testing_support::file_names_in(dir.path()), (std::vector<std::string>{GetParam().bin}));
    // And the load, given the program's directory, finds it.
    ShellConfig c;
    load_config(c, pc::dos::program_directory());
    EXPECT_EQ(c.gif_color, color::light_magenta);
}

INSTANTIATE_TEST_SUITE_P(Programs, SettingsFileName,
                         ::testing::Values(ProgramName{"no_extension", "bin", "pictra"},
                                           ProgramName{"exe", "bin", "PICTRA.EXE"},
                                           ProgramName{"dotted_directory", "V3.1", "pictra"}),
                         [](const auto& test) { return std::string(test.param.what); });
