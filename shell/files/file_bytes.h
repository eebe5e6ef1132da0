#pragma once
// A small file read whole into memory through DOS, with a bound on what is
// taken, so that a file someone made huge costs no more than the bound.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct FileBytes {
    bool opened = false;
    bool failed = false;  // a read error: the bytes are not the file's
    std::vector<uint8_t> bytes;
};

// At most `most` bytes from the file's start.
FileBytes read_file_bytes(const std::string& path, size_t most = std::numeric_limits<size_t>::max());
