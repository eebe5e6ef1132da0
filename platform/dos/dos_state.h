#pragma once
// The state of the DOS kernel: the drive table with each drive's current
// directory, the default drive, the running program and the version it reports.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dos/dos_listing_cache.h"
#include "platform/dos/dos_mount_table.h"
#include "platform/host/printer_port.h"

namespace pc::dos::detail {

struct Drive {
    bool mapped = false;
    // The letter was given to a volume mounted in a place for removable media:
    // the drive is mapped while the volume is mounted there, and the letter stays
    // with that mount point for the whole run.
    bool volume = false;
    bool optical = false;          // that volume is a disc (iso9660, udf)
    std::string root;              // canonical absolute host directory
    std::vector<std::string> cwd;  // host names from root down to the current directory
};

struct Kernel {
    bool booted = false;
    std::array<Drive, 26> drives;
    int default_drive = 2;  // 0 = A
    std::string executable;  // canonical host path of the running program
    std::string program_path;
    int dos_major = 6;
    int dos_minor = 22;
    int oem = 0;
    bool long_names = true;  // the long-name functions are there (the profile's names=long)
    std::array<std::string, 3> printers;  // the profile's mappings of LPT1..LPT3
    std::chrono::milliseconds printer_wait_limit = pc::printer_wait_limit;
    // Without a drive list in the profile: the host's mount table, where the
    // places for removable media lie (their root, "" for "/"), and the letter
    // the profile gives the CD-ROM drive (0: none).
    std::optional<MountTable> mounts;
    std::string removable_root;
    char cdrom = 0;
    int last_error = 0;
    unsigned long temporary_counter = 0;
    // Faults tests asked for, per FileFault kind: calls still to pass before the
    // failing one (0: none planned) and the error it reports.
    std::array<int, 9> fault_countdown{};
    std::array<int, 9> fault_error{};
    // Signals tests asked for, per kind: calls still to pass and the signal.
    std::array<int, 9> kill_countdown{};
    std::array<int, 9> kill_signal{};
    // The aliases handed out so far, per host directory (device, inode): a name
    // keeps its alias for the whole run even when other names come and go beside
    // it, so a path the program built earlier still names the same file.
    std::map<std::pair<uint64_t, uint64_t>, std::unordered_map<std::string, std::string>> aliases;
    // The directory readings that may be used again (dos_listing_cache.h), per
    // host directory (device, inode).
    std::map<std::pair<uint64_t, uint64_t>, KeptListing> listings;
};

// The kernel; boots it with the defaults (C: = /, the process's directory and
// executable) when nobody has yet.
Kernel& kernel();
// The kernel with the drives of removable volumes brought up to date with the
// host's mount table: for every question about which drives there are.
Kernel& kernel_with_current_drives();

// The variable through which a parent hands its drives' current directories to
// the programs it starts.
constexpr const char* inherited_directories_variable = "PICTRA_DOS_DIRS";
// "C=/host/dir;D=/media/usb" for the mapped drives, with '%' and ';' inside a
// path written as %25 and %3B.
std::string inherited_directories();

// The variable through which a parent hands down the letters it gave to
// removable volumes, so that a DOS path it passes on names the same file.
constexpr const char* inherited_volumes_variable = "PICTRA_DOS_VOLUMES";
// "D=/media/me/USB;E=/media/me/CARD" for every letter given to a volume in this
// run, escaped as inherited_directories() does.
std::string inherited_volumes();

// One of those variables for the drives that path_of gives a host path for, in
// letter order, with '%' and ';' inside a path written as %25 and %3B.
std::string inherited_text(const Kernel& k, const std::function<std::optional<std::string>(const Drive&)>& path_of);
// The LETTER=PATH items of such a variable, the letter upper-cased, the path
// unescaped; items of another form are left out.
std::vector<std::pair<char, std::string>> inherited_items(std::string_view text);

// Drives of removable volumes: the letters handed down by the parent, then the
// volumes mounted now, for a profile without a drive list.
void boot_volumes(Kernel& k, const std::string& mount_table, const std::string& removable_root, char cdrom);
// Maps the drives of volumes mounted since the last look, unmaps those of
// volumes gone, and gives letters to volumes new to this run.
void refresh_volumes(Kernel& k);

// Error numbers are the C library's; this records one as the last failure and
// hands it back.
int fail(int error);

}  // namespace pc::dos::detail
