#pragma once
// The drives of the DOS kernel and the current directory of each.
//
// Drives: the profile's drive list maps letters to host directories; an empty
// list means C: = "/" and the volumes mounted in the places for removable media
// (/media/NAME, /media/USER/NAME, /run/media/USER/NAME) as D:, E:, ... in mount
// point order, a disc (iso9660, udf) on the profile's CD-ROM letter when it
// names one. The mount table is looked at again whenever drives or paths are
// asked about: the drive of a volume unmounted meanwhile does not exist (its
// letter stays reserved for that mount point during the run), and a volume
// mounted meanwhile gets the next free letter. Each drive's current directory starts as the start
// directory when that lies inside the drive, else as its root. The default drive
// is the drive whose host directory holds the start directory most closely (C:
// on a tie). When the running program lies on no drive, its directory is mapped
// as the highest free letter (Z: downwards), so that the program always has a
// DOS path.
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// 0 = A, 2 = C.
int default_drive();
// drive 1 = A ... 26 = Z, 0 = the default drive. The current directory as DOS
// function 47h gives it: without drive and leading backslash ("" at the root),
// components in their DOS names. False when the drive does not exist or its host
// directory is missing. A current directory that was removed on the host gives
// way to its nearest remaining ancestor.
bool current_directory(int drive, std::string& out);
// Why a drive has no current directory (current_directory is false): the
// letter names no drive, the volume its letter was given to is no longer
// mounted, or its host directory is gone (or is no directory).
enum class DriveLoss { none, no_drive, unmounted, directory_missing };
struct DriveState {
    DriveLoss loss = DriveLoss::none;
    std::string host_root;  // the host directory the drive maps or mapped; "" for no drive
};
// drive 1 = A ... 26 = Z, 0 = the default drive.
DriveState drive_state(int drive);
// The drives (0 = A) of the discs mounted as removable volumes, in letter order:
// what the CD-ROM extension reports when the profile names no CD-ROM drive.
std::vector<int> optical_drives();
// Changes the current directory of the path's drive (the default drive stays).
// 0 or a C library error number (ENOENT, ENOTDIR).
int change_directory(std::string_view path);

}  // namespace pc::dos
