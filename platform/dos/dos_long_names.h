#pragma once
// The long-name functions of the DOS kernel, as DOS 7 has them beside the 8.3
// ones (the 71xxh family of interrupt 21h): a program asks whether they are
// there, and then names files by their host names, its bytes as the host has
// them (UTF-8 usually; a caller shows them through the code page, never raw).
//
// Paths: a long-name path is a DOS path ("C:\My Pictures\Été à Paris.gif",
// "C:NAME", relative ones from the current directory) whose components are
// host names, matched exactly where one is written so, else as DOS names or
// aliases ("C:\MYPICT~1\TPARIS~1.GIF" names the same file), else without regard
// to case when that leaves one name (dos_paths.h, PathNames::long_names); '/'
// serves as '\' there too. A new entry takes the last component as written,
// which new_long_name_error (dos_long_name_match.h) must accept: never empty,
// ".", "..", nor holding '/', '\', a NUL, another control character, '*' or '?',
// and at most longest_long_name (255) bytes. That header's comparison and
// pattern match are the ones the kernel uses, for a caller that needs the same.
//
// The search is LongDirectorySearch (dos_search.h), the open File::open_long
// (dos_files.h). Without long names (the profile's names=dos) every one of
// these fails with ENOSYS ("function not supported", as 7100h answers on a DOS
// without them) and changes nothing; the 8.3 functions are the same either way.
// The others answer 0 or a C library error number, which last_error()
// (dos_errors.h) gives too.
#include <string>
#include <string_view>

namespace pc::dos {

// Whether the long-name functions are there: the one question a program asks
// before it uses them.
bool long_names_available();

// 7141h: deletes a file (not a directory: EACCES).
int long_remove_file(std::string_view path);
// 7156h: moves from to the path to, whose last component is the new name, on
// the same drive. Never replaces an entry (EEXIST), neither one that answers to
// the new name but for case; only a change of an entry's own case is let
// through. One no-replace rename on the host.
int long_rename_file(std::string_view from, std::string_view to);
// The same in the entry's own directory: path's entry takes new_name, one host
// name (a '/' in it is refused, never taken as a directory).
int long_rename_entry(std::string_view path, std::string_view new_name);
// 7139h: makes a directory (EEXIST when the name answers to an entry there).
int long_make_directory(std::string_view path);
// 713Ah: removes an empty directory; not a drive's root (EACCES) nor its drive's
// current directory or one above it (EBUSY).
int long_remove_directory(std::string_view path);
// 713Bh: makes path the current directory of its drive.
int long_change_directory(std::string_view path);
// 7147h: the current directory of drive (1 = A ... 26 = Z, 0 the default
// drive) as current_directory gives it (dos_drives.h), its components as host
// names; ENODEV when the drive has none.
int long_current_directory(int drive, std::string& out);

// 7160h: the full path of an existing entry, from the drive and its root down
// ("C:\My Pictures\Été à Paris.gif"), either with every component in its DOS
// name (as the 8.3 functions take it, CL = 1) or as its host name (CL = 2).
// path may be written in either form or mixed.
enum class PathForm { short_names, long_names };
int long_path_form(std::string_view path, PathForm form, std::string& out);

}  // namespace pc::dos
