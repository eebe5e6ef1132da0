#pragma once
// The host's table of mounted file systems, in the form of /proc/self/mounts,
// read again only when it may have changed.
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_host.h"

namespace pc::dos::detail {

struct MountedVolume {
    std::string mount_point;  // absolute, without "." or ".." components or doubled slashes
    std::string type;         // file system type ("vfat", "iso9660", ...)
};

// The table the kernel keeps of the host's file systems.
constexpr const char* host_mount_table = "/proc/self/mounts";
// No more of a table is read: thousands of mounts fit, and a table that is a
// device or an endless file costs no more than this.
constexpr size_t mount_table_read_limit = size_t{1} << 20;

// Lines of "DEVICE MOUNTPOINT TYPE OPTIONS ...", fields separated by blanks or
// tabs, with a blank, tab, newline or backslash inside a field written as an
// octal escape (\040, \011, \012, \134). A line with fewer than three fields,
// a broken escape, a NUL, a relative mount point or one with "." or ".." in it
// is skipped; a line starting with '#' too. Entries come in the table's order.
std::vector<MountedVolume> parse_mount_table(std::string_view text);

// "/media//x/" as "/media/x"; nothing for a relative path or one with "." or
// ".." components, which would not stand where it seems to.
std::optional<std::string> normal_mount_point(const std::string& path);

// A mount table file. Read again when the kernel reports a change of the mounts
// (a priority event on the open table) or the file itself changed (a test's
// table, rewritten or replaced), so that asking often costs two system calls.
class MountTable {
public:
    explicit MountTable(std::string path) : path_(std::move(path)) {}

    // Reads the table when it was not read yet or may have changed; true when
    // it did. A table that cannot be opened or read counts as empty.
    bool refresh();
    // Takes the table as holding nothing of interest until it changes: opened
    // (to be told of the change) but not read, which costs the kernel a line
    // written out for every mount.
    void watch_for_changes();
    const std::vector<MountedVolume>& volumes() const { return volumes_; }

private:
    bool changed();
    void open_table();
    void read();

    std::string path_;
    UniqueFd fd_;
    bool read_ = false;
    std::array<long long, 7> stamp_{};  // device, inode, size, change and modification times
    std::vector<MountedVolume> volumes_;
};

}  // namespace pc::dos::detail
