#pragma once
// The boot of the DOS kernel of the emulated PC. The kernel offers drives mapped
// to host directories, a current directory per drive, the DOS view of host names
// (upper-cased 8.3 names and stable BASE~N.EXT aliases), directory search, files,
// rename and delete, the DOS version and start-and-wait of the system's programs.
//
// Each service has a header of its own: dos_drives.h, dos_search.h,
// dos_files.h, dos_errors.h, dos_replacement.h, dos_leftovers.h, dos_paths.h,
// dos_program_directory.h, dos_version.h, dos_programs.h, dos_faults.h and
// dos_long_names.h (the long-name functions, when the profile has them).
#include <string>

namespace pc {
struct MachineProfile;
}

namespace pc::dos {

// Called by the machine's boot: sets up the drive table from the profile, the
// current directories (from the start directory, or from what the parent program
// handed down in PICTRA_DOS_DIRS, for the drives that map the same way here) and
// the program's own path. Calling it again starts afresh.
void boot(const MachineProfile& profile, const std::string& start_directory, const std::string& executable);

}  // namespace pc::dos
