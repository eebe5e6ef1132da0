#include "viewer/viewer_settings.h"

#include <array>
#include <span>

#include "platform/console.h"
#include "platform/dos/dos.h"
#include "viewer/adapter_choice.h"
#include "viewer/adapter_probes.h"
#include "viewer/video_modes.h"
#include "viewer/viewer_command_line.h"

namespace lumarex {

namespace {

bool known_mode(uint16_t mode) {
    switch (mode) {
    case modes::vga:
    case modes::tseng:
    case modes::trident:
    case modes::paradise:
    case modes::ati:
    case modes::vesa_640:
    case modes::vesa_800: return true;
    default: return false;
    }
}

}  // namespace

std::string settings_path(std::string_view program_path) {
    const size_t name_start = program_path.find_last_of("\\/:") + 1;  // npos + 1 is 0
    const size_t dot = program_path.find('.', name_start);
    return std::string(program_path.substr(0, dot)) + ".CFG";
}

std::optional<uint16_t> read_settings(const std::string& path) {
    pc::dos::File file = pc::dos::File::open(path, "rb");
    if (!file) return std::nullopt;
    std::array<uint8_t, 16> bytes{};
    const size_t got = file.read(bytes);
    const uint16_t mode =
        decimal_value(std::string_view(reinterpret_cast<const char*>(bytes.data()), got));
    // A file with anything else in it is no choice at all: the question comes
    // back and the file is written anew.
    if (!known_mode(mode)) return std::nullopt;
    return mode;
}

bool write_settings(const std::string& path, uint16_t adapter_mode) {
    pc::dos::File file = pc::dos::File::open(path, "wb");
    if (!file) return false;
    const std::string text = std::to_string(adapter_mode);
    const bool written = file.write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())) ==
                         text.size();
    return file.close() && written;
}

uint16_t settle_adapter_mode(const std::string& path) {
    const std::optional<uint16_t> stored = read_settings(path);
    uint16_t mode = 0;
    if (stored) {
        mode = *stored;
    } else {
        pc::clear_window();
        mode = choose_adapter();
    }
    if (mode == modes::vesa_640 && vesa_has_800x600()) mode = modes::vesa_800;
    // A file that cannot be written leaves the choice to this run only.
    if (!stored) write_settings(path, mode);
    return mode;
}

}  // namespace lumarex
