#pragma once
// The graphics screen kept as a file when the profile asks for it (snapshot=FILE).
// The file's form needs a library of its own: a program whose screen may be kept
// installs the writer (png_snapshot.h) before it boots, so that the others do
// not load it. Without a writer no snapshot is taken.
#include <string>

namespace pc {

// Writes the current graphics screen to path; false when it could not.
using SnapshotWriter = bool (*)(const std::string& path);
void install_snapshot_writer(SnapshotWriter writer);

// The current graphics screen to path through the installed writer; false when
// none is installed, in a text mode, or when the file cannot be written.
bool take_screen_snapshot(const std::string& path);

}  // namespace pc
