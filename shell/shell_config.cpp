#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_program_directory.h"
#include "shell/files/file_rebuild.h"
#include "shell/shell_config.h"

namespace {

constexpr size_t settings_size = 21;
constexpr size_t notice_offset = 16;

// The word fields at the front of the file, in file order, with the values the
// dialog can give them. Anything else came from a hand-edited file: a background
// of 0 would hide the panel's bar (the bar is the one black-backed name), and a
// colour above 15 or a background above 7 would spill into the neighbouring
// attribute bits.
struct WordField {
    uint16_t ShellConfig::*field;
    uint16_t lowest, highest;
};

constexpr std::array<WordField, 8> colour_fields{{
    {&ShellConfig::directory_color, 0, 15},
    {&ShellConfig::command_color, 0, 15},
    {&ShellConfig::command_highlight_color, 0, 15},
    {&ShellConfig::panel_background, 1, 7},
    {&ShellConfig::gif_color, 0, 15},
    {&ShellConfig::popup_background, 0, 7},
    {&ShellConfig::popup_color, 0, 15},
    {&ShellConfig::popup_highlight, 0, 15},
}};

bool valid_delay(uint8_t digit) { return digit >= '1' && digit <= '9'; }

// Reads the file field by field; after the first read that comes up short it
// reads nothing more, so every later field keeps the default it already holds.
class FieldReader {
public:
    explicit FieldReader(pc::dos::File& file) : file_(file) {}

    bool word(uint16_t& out) {
        std::array<uint8_t, 2> bytes{};
        if (!take(bytes)) return false;
        out = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
        return true;
    }

    bool byte(uint8_t& out) {
        std::array<uint8_t, 1> bytes{};
        if (!take(bytes)) return false;
        out = bytes[0];
        return true;
    }

private:
    bool take(std::span<uint8_t> bytes) {
        if (!ok_) return false;
        ok_ = file_.read(bytes) == bytes.size();
        return ok_;
    }

    pc::dos::File& file_;
    bool ok_ = true;
};

void put_word(std::array<uint8_t, settings_size>& bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

std::array<uint8_t, settings_size> encode(const ShellConfig& config, int notice_shown) {
    std::array<uint8_t, settings_size> bytes{};
    size_t offset = 0;
    for (const auto& f : colour_fields) {
        put_word(bytes, offset, config.*f.field);
        offset += 2;
    }
    put_word(bytes, notice_offset, static_cast<uint16_t>(notice_shown));
    bytes[18] = config.enter_views;
    bytes[19] = config.viewer_fade;
    bytes[20] = config.slide_delay.empty() ? static_cast<uint8_t>('5') : static_cast<uint8_t>(config.slide_delay[0]);
    return bytes;
}

// The program's own path with the extension of its last component replaced by
// .CFG; a program file without an extension gets .CFG appended, and a '.' in a
// directory name is not taken for one.
std::string settings_path() {
    std::string path = pc::dos::program_path();
    size_t separator = path.find_last_of("\\/:");
    size_t name_start = separator == std::string::npos ? 0 : separator + 1;
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot >= name_start) path.erase(dot);
    return path + ".CFG";
}

bool write_all(pc::dos::File& file, std::span<const uint8_t> bytes) {
    bool written = file.write(bytes) == bytes.size();
    return file.close() && written;
}

}  // namespace

int load_config(ShellConfig& config, const std::string& program_dir) {
    const ShellConfig defaults;
    config = defaults;

    auto file = pc::dos::File::open(program_dir + "PICTRA.CFG", "rb");
    if (!file) return 0;

    FieldReader reader(file);
    for (const auto& f : colour_fields) {
        uint16_t value = 0;
        if (!reader.word(value)) break;
        config.*f.field = value >= f.lowest && value <= f.highest ? value : defaults.*f.field;
    }
    // Any value of the notice word and of the two option bytes means something:
    // the notice word and enter_views count as set when non-zero, and only bit 0 of
    // viewer_fade is read, so they are kept as stored.
    uint16_t notice = 0;
    if (reader.word(notice)) config.dos7_notice_shown = notice;
    uint8_t byte = 0;
    if (reader.byte(byte)) config.enter_views = byte;
    if (reader.byte(byte)) config.viewer_fade = byte;
    if (reader.byte(byte) && valid_delay(byte)) config.slide_delay = std::string(1, static_cast<char>(byte));
    file.close();
    return config.dos7_notice_shown;
}

void save_config(const ShellConfig& config, int notice_shown) {
    const auto bytes = encode(config, notice_shown);
    const std::string target = settings_path();

    // A settings file that exists but refuses writing was locked on purpose; it
    // stays as it is.
    if (pc::dos::File::open(target, "rb") && !pc::dos::File::open(target, "r+b")) return;

    // The settings are replaced as a picture is, so that a full disk or an
    // interruption leaves the old settings whole.
    {
        FileRebuild rebuild(target);
        if (rebuild.is_open()) {
            rebuild.write(bytes);
            rebuild.commit();
            return;
        }
    }
    // No new file can be made in the program directory and there is no old one
    // to replace: the settings file is created directly, if it can be. An old
    // one is never cut open here: it stays whole.
    if (pc::dos::File::open(target, "rb")) return;
    auto file = pc::dos::File::open(target, "wb");
    if (file) write_all(file, bytes);
}
