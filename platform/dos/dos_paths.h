#pragma once
// DOS paths and the host paths they name, resolved component by component
// through the DOS names of each directory.
//
// Paths are DOS paths: "C:NAME.GIF" (relative to C's current directory),
// "C:\DIR\FILE.TXT", "NAME" (default drive). Components resolve
// case-insensitively through the names and aliases a directory search shows;
// a component that matches a host name exactly is taken too. '/' serves as '\'.
// ".." at a drive's root stays there: no path leaves the drive's host directory.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// The host path a DOS path names. An existing name resolves through the DOS view;
// a last component that does not exist yet names a new host file, created under
// the name as given (the programs hand over upper-case 8.3 names). Nothing when a
// directory on the way does not exist or the drive is unknown.
std::optional<std::string> host_path(std::string_view path);
// The DOS path of a host path inside a mapped drive ("C:\WORK\PICS\A.GIF").
std::optional<std::string> dos_path(std::string_view host_path);

}  // namespace pc::dos

namespace pc::dos::detail {

struct Location {
    int drive = 2;                        // 0 = A
    std::vector<std::string> components;  // host names below the drive's root
    bool exists = true;                   // false: the last component is a new name
};

// Splits "C:\DIR\*.GIF" into the directory part "C:\DIR\" and the last
// component "*.GIF".
void split_last_component(std::string_view path, std::string_view& directory, std::string_view& last);

// What a path's components are: the names and aliases a directory search
// shows (with a host name matched exactly), or long names, which the long-name
// functions take (long_host_name_for: a host name exactly, a DOS name or alias,
// or the one host name equal to it but for case).
enum class PathNames { dos, long_names };

// Resolves a DOS path. With allow_new, a last component that does not exist
// names a new entry under exactly the name given (wildcards refused; a long
// name must be one a new entry may take, new_long_name_error). Nothing on
// failure, with the C library error number in error.
std::optional<Location> resolve(std::string_view path, bool allow_new, int& error, PathNames names = PathNames::dos);

// Whether the last component is a device name of the PC (NUL, PRN, LPT1-LPT3,
// EMMXXXX0), which names no file in any directory.
bool is_device_path(std::string_view path);

// The host path of a location.
std::string host_of(const Location& location);
// The DOS path of a location ("C:\WORK\PICS\A.GIF", "C:\" for a root), its
// components in their DOS names or as their host names.
std::string dos_path_of(const Location& location, PathNames names);

}  // namespace pc::dos::detail
