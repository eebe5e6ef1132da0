/*
 * Reads a file block by block into memory until the bound, a short read or an error stops it.
 */
#include "shell/files/file_bytes.h"

#include <algorithm>
#include <span>

#include "platform/dos/dos_files.h"

FileBytes read_file_bytes(const std::string& path, size_t most) {
    FileBytes result;
    auto file = pc::dos::File::open(path, "rb");
    if (!file) return result;
    result.opened = true;
    uint8_t block[4096];
    while (result.bytes.size() < most) {
        // With most at 5000 the reads ask for 4096 and then 904 bytes.
        const size_t want = std::min(sizeof block, most - result.bytes.size());
        const size_t got = file.read(std::span(block, want));
        result.bytes.insert(result.bytes.end(), block, block + got);
        if (got < want) break;
    }
    result.failed = file.error() != 0;
    return result;
}
