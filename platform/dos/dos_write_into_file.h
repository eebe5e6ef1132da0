#pragma once
// A change written into a file itself, where making a new version of the file
// would cost far more than the change (a few hundred bytes of a large picture):
// the file keeps its inode, owner, group, mode and links as any write does, and
// the change is as safe as a file replacement's rewrite in place (dos_replacement.h). The
// bytes it overwrites are copied first, whole and flushed, into a copy with a
// record of what it is; an interrupt or a termination signal waits until the
// change is whole and flushed, or the old bytes are back; after a kill the next
// start puts the old bytes back from the copy (recover_interrupted_rewrites).
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos/dos_files.h"

namespace pc::dos {

// Writes bytes at offset of file, open for update from the DOS path path, and
// has them on the disk. 0, or a C library error number (also the file's
// error()): the file then holds its old bytes again, or, only when they could
// not be put back either, the copy stays for the next start.
int write_into_file(File& file, std::string_view path, int64_t offset, std::span<const uint8_t> bytes);

}  // namespace pc::dos
