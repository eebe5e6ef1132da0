#pragma once
// The files a replacement works with besides its target: the new content before
// it takes the target's place, the copy of an old file rewritten in place and
// the record of what that copy is of. Each is locked by its writer for the
// writer's whole life, so that another run tells a live writer's file from a
// dead one's by the lock alone.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_host.h"

namespace pc::dos::detail {

// Hidden names (the DOS view lists no host name starting with '.'):
// ".PICTRA-<16 hex digits>" and one of these extensions.
constexpr std::string_view scratch_prefix = ".PICTRA-";
constexpr std::string_view temporary_extension = ".TMP";  // new content
constexpr std::string_view backup_extension = ".BAK";     // copy of an old file
constexpr std::string_view record_extension = ".WHO";     // what the copy is of (dos_backup.h)
// What a record holds besides the host path.
constexpr size_t record_header_room = 256;

// directory + "/" + name, without doubling the root's slash.
std::string in_directory(const std::string& directory, const std::string& name);
// Where the copy of a file rewritten in place is kept, and where its new content
// waits when its own directory takes nothing: the program directory, else
// $TMPDIR, or /tmp without one (canonical, existing, each once).
std::vector<std::string> spare_directories();
// The scratch names with the extension in a host directory, sorted.
std::vector<std::string> scratch_names(const std::string& directory, std::string_view extension);
// The same with any of the extensions, from one reading of the directory.
std::vector<std::string> scratch_names(const std::string& directory, std::initializer_list<std::string_view> extensions);
// The contents of a record (at most a host path's length); "" when unreadable.
std::string read_record(const std::string& path);

// A fresh ".PICTRA-<16 hex digits>", unique to this run and call.
std::string scratch_stem();
// Whether a host name has the scratch form with the extension.
bool is_scratch_name(std::string_view name, std::string_view extension);

// A new file in directory, locked, read-write: unnamed where the file system
// allows it (and, with must_link, where it can be named later through
// /proc/self/fd), else a hidden temporary created exclusively whose host path is
// put in name. A call of the open_for_writing kind. Closed fd on failure, with
// the error number in error.
UniqueFd create_scratch(const std::string& directory, bool must_link, unsigned mode, std::string& name,
                        int& error);
// The same, always as a hidden temporary of a unique name (name), for another
// program to reach by it.
UniqueFd create_named_scratch(const std::string& directory, unsigned mode, std::string& name, int& error);
// A named file created exclusively, locked, read-write.
UniqueFd create_locked(const std::string& path, unsigned mode, int& error);
// Gives an unnamed file a unique hidden name in directory; its host path, or ""
// (error set). A call of the rename kind.
std::string name_unnamed(int fd, const std::string& directory, int& error);

// fsync of a file or a directory, each a call of the flush kind.
bool flush_fd(int fd, int& error);
bool flush_directory(const std::string& directory, int& error);

// Writes all of bytes at offset, each call one of the write kind; false with
// error on failure (a short write included).
bool write_at(int fd, const uint8_t* bytes, size_t count, int64_t offset, int& error);
// Copies length bytes of one descriptor from from_at to another at to_at.
// Holes of from stay holes when to is a fresh file (fresh_target, which is then
// cut at the range's end), else are written as zeros.
bool copy_fd(int from, int64_t from_at, int to, int64_t to_at, int64_t length, bool fresh_target, int& error);

// Whether nobody holds the lock of the file open at fd (tried and let go again;
// two readers never mistake each other for a writer).
bool lock_is_free(int fd);
// Opens a scratch file of directory to look at it: a regular file of this user,
// not through a link. Closed fd when it is none.
UniqueFd open_scratch_for_check(const std::string& path);
// Whether path still names the open file fd, which has not been removed.
bool names_file(const std::string& path, int fd);
// Removes the stale scratch files (temporaries, unfinished copies and lone
// records) of one host directory.
void remove_stale_in(const std::string& directory);
// The same among names, scratch names of the directory as scratch_names gives
// them (names of other kinds are passed over), for a caller that read it.
void remove_stale_among(const std::string& directory, const std::vector<std::string>& names);

}  // namespace pc::dos::detail
