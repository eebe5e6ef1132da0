#pragma once
// Files of the DOS kernel: streams on DOS paths, remove and rename.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_removal_on_signal.h"

namespace pc {
class PrinterPort;
}

namespace pc::dos {

struct FileStamp;

// A stream on a DOS path, opened with a C library mode ("rb", "wb", "w+b", "r+b",
// "ab", "a+b"; 'b' and 't' change nothing; 'x' after "w" creates the file only
// when there is none, else fails with EEXIST, and until the file is closed a
// signal that ends the run removes it: a file begun is never left cut short by
// an interrupt or a termination). Closed by its destructor. Device
// names, as the whole last component in any directory and any case: EMMXXXX0
// (when EMS is present, read-only, empty), NUL (empty, swallows writes) and
// LPT1-LPT3 or PRN (write-only). Reads are buffered; writes go straight to the
// host file, so another program sees them at once.
//
// A printer port is reached where the profile maps it (printer_port.h; LPT1
// unmapped is the CUPS server's default destination, LPT2 and LPT3 unmapped fail
// to open with ENXIO), and the open fails when it cannot be reached within the
// printer wait limit. What is written to it is one print: it is collected, and
// close() hands it to the port whole, false (with error()) when the port did not
// take all of it, so that no failed print counts as printed. A print whose File
// is destroyed without close() is dropped: nothing of it reaches the port.
// FileFault::write makes the delivery fail midway, FileFault::close its last step.
class File {
public:
    File();
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static File open(std::string_view path, std::string_view mode);
    // The same by long name (DOS 7's 716Ch): the path is a long-name path
    // (dos_paths.h, PathNames), and a file it creates takes the last component
    // as written, which must be a name a new entry may take
    // (new_long_name_error, dos_long_name_match.h). Without long names
    // (long_names_available(), dos_long_names.h) it fails with ENOSYS.
    static File open_long(std::string_view path, std::string_view mode);
    // A file of this run alone for reading and writing, in a DOS directory but
    // under no name: no other run can open it, and it is gone however the run
    // ends, a kill included. A closed File (error in last_error()) on failure.
    static File open_unnamed(std::string_view directory);

    bool is_open() const { return fd_ >= 0 || device_; }
    explicit operator bool() const { return is_open(); }
    // Short counts at the end of the file or on an error.
    size_t read(std::span<uint8_t> out);
    size_t write(std::span<const uint8_t> data);
    // whence as SEEK_SET / SEEK_CUR / SEEK_END; false on failure. Offsets are
    // 64-bit: host files may be far larger than DOS's 4 GiB.
    bool seek(int64_t offset, int whence);
    int64_t tell() const;
    // Next byte or -1 at the end.
    int get_byte();
    // The first offset at or after offset that does not lie in a hole of a
    // sparse file: offset itself where the file system cannot tell, the file's
    // length when only a hole follows. Every byte of a hole reads as 0x00, so a
    // reader that only looks for other bytes may skip to here. The position is
    // unchanged; -1 on failure.
    int64_t next_data(int64_t offset);
    // Makes the file exactly length bytes long: cut, or extended by a hole that
    // reads as 0x00 (a write fault of the file layer). The position is unchanged.
    bool set_length(int64_t length);
    // False when closing (writing back) failed.
    bool close();
    // C library error number of the last failure (or of the failed open).
    int error() const { return error_; }

private:
    // Host services on an open file that have files of their own
    // (dos_file_stamp.h, dos_flush.h).
    friend std::optional<FileStamp> file_stamp(const File& file);
    friend int flush_to_disk(File& file);
    friend int write_into_file(File& file, std::string_view path, int64_t offset, std::span<const uint8_t> bytes);

    friend class FileReplacement;
    static File open_named(std::string_view path, std::string_view mode, bool long_names);
    bool refill();
    void drop_read_ahead();
    // Before a read of the host file: one that goes on past the first read-ahead
    // since the open or the last seek is long work (a large picture read
    // through), which shows the screen first.
    void before_host_read();

    bool deliver_print();

    int fd_ = -1;
    bool device_ = false;
    bool device_writable_ = false;
    bool append_ = false;
    int error_ = 0;
    std::vector<uint8_t> buffer_;  // read ahead of the host file position
    size_t buffer_pos_ = 0;
    size_t buffer_len_ = 0;
    uint64_t read_on_ = 0;  // bytes read from the host since the open or the last seek
    std::unique_ptr<PrinterPort> printer_;  // a printer port's, until the print is delivered
    std::vector<uint8_t> print_;             // what is written to it
    detail::RemovalOnSignal begun_;          // a file created with 'x', until it is closed
};

// For tests: how long a printer port may keep a program waiting, to open and in
// any wait without progress while a print is delivered (printer_wait_limit,
// printer_port.h; a boot sets it back).
void set_printer_wait_limit(std::chrono::milliseconds limit);

// 0 or a C library error number.
int remove_file(std::string_view path);
// Never replaces an existing file (EEXIST); the new name is created as given.
int rename_file(std::string_view from, std::string_view to);

}  // namespace pc::dos
