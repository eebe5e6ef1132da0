#pragma once
// What a run of the viewer is to do: what its command line asks for, and the
// adapter choice that the settings file keeps from one run to the next.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumarex {

// What the viewer's command line asks for.

struct ViewRequest {
    std::string picture;
    uint16_t delay_seconds = 0;
    bool fade = false;
    // The picture stays on the screen when the viewer ends.
    bool stay = false;
    // "/skip", after the file name: a key ends the showing at once, in a fade
    // or the delay alike, and is used up (the shell's logo, which a user
    // should never have to sit out).
    bool key_ends = false;
    bool operator==(const ViewRequest&) const = default;
};

// The decimal value of text as the C library's atoi reads it (leading blanks,
// a sign, digits; anything else ends it, nothing gives 0). What is not a
// number from 0 to 65535, a negative or a larger one, gives 0 as well.
uint16_t decimal_value(std::string_view text);

// args: the arguments after the program name; at least one.
ViewRequest parse_command_line(std::span<const std::string_view> args);

// The adapter choice kept beside the viewer's program file, so that the
// question is asked only at the first start.

// The program path with its extension (or none) replaced by CFG.
std::string settings_path(std::string_view program_path);

// The adapter mode in the file; nothing when the file is missing or holds no
// mode the viewer knows.
std::optional<uint16_t> read_settings(const std::string& path);
// False when the file could not be written.
bool write_settings(const std::string& path, uint16_t adapter_mode);

// The adapter mode for this run: from the file, or chosen (choose_adapter) and
// then written.
// Mode 101h becomes 103h when the VESA BIOS has 800x600: at the first start
// before it is written, later for the run only (a file holding 101h keeps it).
uint16_t settle_adapter_mode(const std::string& path);

}  // namespace lumarex
