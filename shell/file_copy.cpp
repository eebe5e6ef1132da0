/*
 * Copies between open files through one loop, which either moves a set count of bytes or runs to
 * the end of the source, and measures a file by seeking to its end and back.
 */
#include "shell/file_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

constexpr size_t block_bytes = 256 * 1024;

bool copy_until(pc::dos::File& from, pc::dos::File& to, uint64_t count, bool to_end, int& error) {
    std::vector<uint8_t> block(block_bytes);
    while (to_end || count > 0) {
        size_t want = to_end ? block.size() : static_cast<size_t>(std::min<uint64_t>(count, block.size()));
        // The error number from before the read is kept for comparison, so that an old error is
        // not mistaken for a failure when the read returns nothing at the end.
        int before = from.error();
        size_t got = from.read(std::span(block).first(want));
        if (got == 0) {
            if (from.error() != before && from.error() != 0) {
                error = from.error();
                return false;
            }
            if (to_end) return true;
            error = EIO;  // the file is shorter than it was measured
            return false;
        }
        if (to.write(std::span(block).first(got)) != got) {
            error = to.error() != 0 ? to.error() : EIO;
            return false;
        }
        // got is at most want, which is at most count, so the unsigned count cannot wrap.
        if (!to_end) count -= got;
    }
    return true;
}

}  // namespace

bool copy_bytes(pc::dos::File& from, pc::dos::File& to, uint64_t count, int& error) {
    return copy_until(from, to, count, false, error);
}

bool copy_rest(pc::dos::File& from, pc::dos::File& to, int& error) { return copy_until(from, to, 0, true, error); }

long file_length(pc::dos::File& file) {
    long here = file.tell();
    if (here < 0 || !file.seek(0, SEEK_END)) return -1;
    long length = file.tell();
    if (!file.seek(here, SEEK_SET)) return -1;
    return length;
}
