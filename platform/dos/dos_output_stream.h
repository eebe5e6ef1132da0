#pragma once
// The output file of a program that writes it through a C library stream (the
// converters, whose JPEG and GIF code writes to a FILE*), named by its host
// path. A file already there with something in it gets its new version
// through the file replacement (dos.h): it stays whole as it was until the
// output is complete, and then keeps its owner, group, mode and hard links; a
// failure, an interrupt or a kill before that leaves it as it was. A new
// file, an empty one (a temporary another program made for the output, say)
// and one that is no plain file (a FIFO, a device, a terminal) are written as
// fopen's "wb" writes them: a run that fails leaves what it wrote.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dos/dos_replacement.h"
#include "platform/dos/dos_stream.h"

namespace pc::dos {

class OutputStream {
public:
    OutputStream() = default;
    // As open_host_stream opens (a FIFO waits for its reader); a closed stream
    // on failure, with the C library error number in error() and last_error().
    explicit OutputStream(const std::string& host_path);
    // Without close() a new version is dropped: the old file stays.
    ~OutputStream() = default;
    OutputStream(OutputStream&&) noexcept = default;
    OutputStream& operator=(OutputStream&&) noexcept = default;

    explicit operator bool() const { return static_cast<bool>(stream_); }
    FILE* get() const { return stream_.get(); }
    // Closes the stream and puts a new version in the old file's place. 0, or
    // the C library error number of the failure (a write, the close, the
    // replacement), after which a replaced file is as it was.
    int close();
    int error() const { return error_; }

private:
    std::unique_ptr<FileReplacement> replacement_;
    Stream stream_;
    int error_ = 0;
};

}  // namespace pc::dos
