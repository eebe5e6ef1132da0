/*
 * Picks one of two routes when an output is opened: straight into the host file, or through a
 * cookie stream into a replacement for a file that already has content. A set replacement_ marks
 * the second route, and close() finishes whichever was taken. The replacement is committed only
 * after the stream's writes and its close have succeeded.
 */
#include "platform/dos/dos_output_stream.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <span>

#include "platform/dos/dos_state.h"
#include "platform/host/host_files.h"

namespace pc::dos {
namespace {

// Something of the user's is there that a failed run must not cut open.
bool holds_content(const std::string& host_path) {
    struct stat st {};
    return host_files::stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// The stream's writes go into the new version, through the DOS file layer.
ssize_t write_new_version(void* cookie, const char* bytes, size_t count) {
    File& file = *static_cast<File*>(cookie);
    // Short or none: the stream then reports a write error.
    return static_cast<ssize_t>(file.write(std::span(reinterpret_cast<const uint8_t*>(bytes), count)));
}

}  // namespace

OutputStream::OutputStream(const std::string& host_path) {
    if (!holds_content(host_path)) {
        stream_ = open_host_stream(host_path, "wb");
        if (!stream_) error_ = errno;
        return;
    }
    replacement_ = std::make_unique<FileReplacement>(FileReplacement::HostTarget{host_path});
    if (!replacement_->is_open()) {
        errno = error_ = detail::fail(replacement_->error());
        replacement_.reset();
        return;
    }
    // The cookie is a bare pointer to the replacement's output, so replacement_ must outlive the
    // stream's last flush.
    const cookie_io_functions_t functions{
        .read = nullptr, .write = write_new_version, .seek = nullptr, .close = nullptr};
    stream_.reset(host_files::fopencookie(&replacement_->out(), "wb", functions));
    if (!stream_) {
        errno = error_ = detail::fail(errno != 0 ? errno : ENOMEM);
        replacement_.reset();
    }
}

int OutputStream::close() {
    // After a failed open this repeats that error; a second close after a success gives EBADF.
    if (!stream_) return error_ != 0 ? error_ : EBADF;
    // Asked before fclose frees the stream; fclose then flushes the last buffered bytes, which can
    // fail too.
    const bool written = !std::ferror(stream_.get());
    const bool closed = host_files::fclose(stream_.release()) == 0;
    if (!replacement_) {
        if (!written || !closed) error_ = errno != 0 ? errno : EIO;
        return error_;
    }
    if (!written || !closed) {
        // Read before the reset destroys the replacement.
        const int write_error = replacement_->out().error();
        error_ = write_error != 0 ? write_error : EIO;
        replacement_.reset();
        return error_;
    }
    error_ = replacement_->commit();
    replacement_.reset();
    return error_;
}

}  // namespace pc::dos
