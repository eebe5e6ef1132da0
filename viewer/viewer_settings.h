#pragma once
// The adapter choice kept beside the viewer's program file, so that the
// question is asked only at the first start.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumarex {

// The program path with its extension (or none) replaced by CFG.
std::string settings_path(std::string_view program_path);

// The adapter mode in the file; nothing when the file is missing or holds no
// mode the viewer knows.
std::optional<uint16_t> read_settings(const std::string& path);
// False when the file could not be written.
bool write_settings(const std::string& path, uint16_t adapter_mode);

// The adapter mode for this run: from the file, or asked and then written.
// Mode 101h becomes 103h when the VESA BIOS has 800x600: at the first start
// before it is written, later for the run only (a file holding 101h keeps it).
uint16_t settle_adapter_mode(const std::string& path);

}  // namespace lumarex
