#pragma once
// A C library stream on a host file, for a library that reads and writes only
// through FILE* (the JPEG library's stdio source and destination). Unlike a
// File it takes any file the host opens: a FIFO, a pipe's name in /dev/fd or a
// terminal as well as a plain file, and it waits while it opens as fopen does,
// so that a FIFO opens only once its other end comes.
#include <cstdio>
#include <memory>
#include <string>

namespace pc::dos {

struct StreamCloser {
    void operator()(FILE* stream) const;
};
// Closed by its destructor.
using Stream = std::unique_ptr<FILE, StreamCloser>;

// fopen of a host path with a C library mode, as a blocking call
// (blocking_call.h): a signal that arrives while the open waits ends the
// program. A null Stream on failure, with the C library error number in errno
// and last_error(). An open for writing (a mode with 'w', 'a' or '+') counts as
// one call of FileFault::open_for_writing.
Stream open_host_stream(const std::string& host_path, const char* mode);

// Whether host_path names the file the stream is open on, also through a link
// or another hard link; false when either cannot be looked at.
bool same_host_file(FILE* stream, const std::string& host_path);

}  // namespace pc::dos
