#pragma once
// What tells one host file from another and an unchanged file from a changed
// one without reading it: a program that comes back to a file it read earlier
// (to write into it in place) checks that it is still the same file.
#include <cstdint>
#include <optional>

namespace pc::dos {

class File;

struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified_ns = 0;  // last data change, in nanoseconds since the epoch

    bool operator==(const FileStamp&) const = default;
};

// The stamp of an open file; nothing for a device or a closed file, or when
// the host cannot tell.
std::optional<FileStamp> file_stamp(const File& file);

}  // namespace pc::dos
