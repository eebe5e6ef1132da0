#pragma once
// Boots the DOS kernel alone on drives made of temporary directories, so that
// each test sees a small, known disk.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_boot.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_search.h"
#include "platform/machine_profile.h"
#include "tests/support/headless_pc.h"

namespace dos_testing {

inline pc::MachineProfile profile_with(std::vector<pc::DriveMapping> drives) {
    pc::MachineProfile p;
    p.drives = std::move(drives);
    return p;
}

// C: is the temporary directory; the program is started in `start` (relative to
// it) and runs from `executable` (relative to it).
inline void boot_on(const testing_support::TempDir& disk, const std::string& start = "",
                    const std::string& executable = "BIN/pictra") {
    pc::dos::boot(profile_with({{'C', disk.path().string()}}), (disk.path() / start).string(),
                  (disk.path() / executable).string());
}

inline std::string current_dir(int drive) {
    std::string out;
    if (!pc::dos::current_directory(drive, out)) return "<none>";
    return out;
}

// The names a search lists, in its order.
inline std::vector<std::string> search_names(std::string_view pattern, uint8_t attributes) {
    std::vector<std::string> names;
    pc::dos::DirectorySearch s;
    if (!s.find_first(pattern, attributes)) return names;
    do names.push_back(s.entry().name);
    while (s.find_next());
    return names;
}

// Writes a text through a DOS file; the bytes written.
inline size_t put(pc::dos::File& f, std::string_view text) {
    return f.write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace dos_testing
