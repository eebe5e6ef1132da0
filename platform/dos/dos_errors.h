#pragma once
// The last failure of the DOS kernel's calls.

namespace pc::dos {

// C library error number of the last failed File::open, remove_file,
// rename_file, change_directory or open_host_stream (dos_stream.h).
int last_error();

}  // namespace pc::dos
