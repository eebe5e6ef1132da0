#pragma once
// The converters are started by the shell with DOS paths of its own making
// ("C:\PICS\PHOTO.GIF", relative to the drives and current directories it hands
// down) and by users with host paths. Both must name the same files.
#include <string>

namespace convert {

// The host file a file name of the command line names: a name with a drive
// letter or a backslash goes through the emulated DOS; any other is a host path
// and stays as given (a long or lower-case name must never be cut to 8.3 and so
// land on another file).
std::string host_file_name(const std::string& name);

}  // namespace convert
