#pragma once
// The state of the DOS kernel: the drive table with each drive's current
// directory, the default drive, the running program and the version it reports.
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/host/printer_port.h"

namespace pc::dos::detail {

struct Drive {
    bool mapped = false;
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
    std::array<std::string, 3> printers;  // the profile's mappings of LPT1..LPT3
    std::chrono::milliseconds printer_wait_limit = pc::printer_wait_limit;
    int last_error = 0;
    unsigned long temporary_counter = 0;
    // Faults tests asked for, per FileFault kind: calls still to pass before the
    // failing one (0: none planned) and the error it reports.
    std::array<int, 7> fault_countdown{};
    std::array<int, 7> fault_error{};
    // Signals tests asked for, per kind: calls still to pass and the signal.
    std::array<int, 7> kill_countdown{};
    std::array<int, 7> kill_signal{};
    // The aliases handed out so far, per host directory (device, inode): a name
    // keeps its alias for the whole run even when other names come and go beside
    // it, so a path the program built earlier still names the same file.
    std::map<std::pair<uint64_t, uint64_t>, std::unordered_map<std::string, std::string>> aliases;
};

// The kernel; boots it with the defaults (C: = /, the process's directory and
// executable) when nobody has yet.
Kernel& kernel();

// The variable through which a parent hands its drives' current directories to
// the programs it starts.
constexpr const char* inherited_directories_variable = "PICTRA_DOS_DIRS";
// "C=/host/dir;D=/media/usb" for the mapped drives, with '%' and ';' inside a
// path written as %25 and %3B.
std::string inherited_directories();

// Error numbers are the C library's; this records one as the last failure and
// hands it back.
int fail(int error);

}  // namespace pc::dos::detail
