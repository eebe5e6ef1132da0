#pragma once
// Writes reach the host file at once (File::write), but only the host's cache:
// a power cut can still lose them. A program that changes a file in place and
// then tells the user it is saved first has the data put on the disk.

namespace pc::dos {

class File;

// Waits until what was written to the file is on the disk. 0 (also for a
// device, which keeps nothing) or a C library error number, which the file's
// error() then reports too.
int flush_to_disk(File& file);

}  // namespace pc::dos
