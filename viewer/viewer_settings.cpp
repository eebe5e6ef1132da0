#include "viewer/viewer_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

#include "platform/dos/dos_files.h"
#include "platform/dos/dos_replacement.h"
#include "viewer/adapter_choice.h"
#include "viewer/video_modes.h"

namespace lumarex {

namespace {

bool same_option(std::string_view a, std::string_view b) {
    // Unequal lengths must be ruled out first, as std::equal is given no end for b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

uint16_t decimal_value(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    uint32_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        // The check below keeps value at 65535 or less between digits, so this cannot overflow 32
        // bits however many digits follow.
        value = value * 10 + static_cast<uint32_t>(text[at] - '0');
        // Taken in 16 bits, a larger number would wrap to a wait nobody asked for.
        if (value > 0xFFFF) return 0;
    }
    // Kept in 16 bits, a negative number would be a wait of many hours.
    if (negative) return 0;
    return static_cast<uint16_t>(value);
}

ViewRequest parse_command_line(std::span<const std::string_view> args) {
    ViewRequest request;
    if (args.empty()) return request;
    request.picture = std::string(args[0]);
    const std::string_view second = args.size() > 1 ? args[1] : std::string_view{};
    const std::string_view third = args.size() > 2 ? args[2] : std::string_view{};
    request.delay_seconds = decimal_value(second);
    request.fade = same_option(second, "/fade");
    if (request.delay_seconds != 0) request.fade = same_option(third, "/fade");
    request.stay = same_option(second, "/stay");
    // A switch of its own, in any place after the name, so that the arguments
    // before it mean what they always meant.
    for (const std::string_view arg : args.subspan(1)) request.key_ends = request.key_ends || same_option(arg, "/skip");
    return request;
}

namespace {

// The text mode is not accepted, and neither is 0, which decimal_value gives for text that is not
// a number; an empty or garbled file is therefore rejected here.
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
    // The search starts at the file name so that a dot in a directory is not taken:
    // "C:\V1.2\VIEW.EXE" gives "C:\V1.2\VIEW.CFG". Without a dot, substr keeps the whole path.
    const size_t dot = program_path.find('.', name_start);
    return std::string(program_path.substr(0, dot)) + ".CFG";
}

std::optional<uint16_t> read_settings(const std::string& path) {
    pc::dos::File file = pc::dos::File::open(path, "rb");
    if (!file) return std::nullopt;
    std::array<uint8_t, 16> bytes{};
    const size_t got = file.read(bytes);
    // The view ends after the bytes read, since the text has no terminating zero. A line end after
    // the digits does no harm, because parsing stops there.
    const uint16_t mode =
        decimal_value(std::string_view(reinterpret_cast<const char*>(bytes.data()), got));
    // A file with anything else in it is no choice at all: the question comes
    // back and the file is written anew.
    if (!known_mode(mode)) return std::nullopt;
    return mode;
}

bool write_settings(const std::string& path, uint16_t adapter_mode) {
    // A file that refuses writing was locked on purpose: it stays as it is.
    if (pc::dos::File::open(path, "rb") && !pc::dos::File::open(path, "r+b")) return false;
    // Replaced whole, keeping what the user gave the file (mode, links), so
    // that a kill or a full disk never leaves half a choice.
    pc::dos::FileReplacement file(path);
    if (!file.is_open()) return false;
    const std::string text = std::to_string(adapter_mode);
    const bool written = file.out().write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())) ==
                         text.size();
    return written && file.commit() == 0;
}

uint16_t settle_adapter_mode(const std::string& path) {
    const std::optional<uint16_t> stored = read_settings(path);
    uint16_t mode = 0;
    if (stored) {
        mode = *stored;
    } else {
        mode = choose_adapter();
    }
    if (mode == modes::vesa_640 && vesa_has_800x600()) mode = modes::vesa_800;
    // A file that cannot be written leaves the choice to this run only.
    if (!stored) write_settings(path, mode);
    return mode;
}

}  // namespace lumarex
