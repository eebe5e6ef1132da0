// Files on DOS paths, the character devices a program can open by name, delete,
// rename and temporary names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/bios/ems.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_long_name_match.h"
#include "platform/dos/dos_long_names.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_waits.h"
#include "platform/host/host_files.h"
#include "platform/host/printer_port.h"

namespace pc::dos {
namespace {

// Serves as the size of the read buffer, as the request size from which read bypasses that buffer,
// and as the amount read on after which before_host_read shows the screen.
constexpr size_t read_ahead_bytes = 16 * 1024;

// The flags go to the host's open unchanged; the booleans let open_named choose between devices,
// faults and path lookup without decoding them.
struct OpenMode {
    int flags = 0;
    bool writes = false;
    bool reads = false;
    bool creates = false;
    bool appends = false;
    bool exclusive = false;
};

// The first letter picks the access and the rest may follow in any order, so "r+b" and "rb+" mean
// the same. b and t are accepted without effect; any other letter gives nothing, which open_named
// turns into EINVAL.
std::optional<OpenMode> parse_mode(std::string_view mode) {
    if (mode.empty()) return std::nullopt;
    bool plus = false;
    bool exclusive = false;
    for (char c : mode.substr(1)) {
        if (c == '+')
            plus = true;
        else if (c == 'x')
            exclusive = true;
        else if (c != 'b' && c != 't')
            return std::nullopt;
    }
    // As in C11: only a file the open creates itself, never one already there.
    if (exclusive && mode[0] != 'w') return std::nullopt;
    OpenMode m;
    switch (mode[0]) {
    case 'r':
        m.flags = plus ? O_RDWR : O_RDONLY;
        m.reads = true;
        m.writes = plus;
        break;
    case 'w':
        // O_EXCL takes the place of O_TRUNC: with it an existing file makes the open fail, so
        // there is never old content to cut. "w+x" gives O_RDWR | O_CREAT | O_EXCL.
        m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | (exclusive ? O_EXCL : O_TRUNC);
        m.writes = true;
        m.reads = plus;
        m.creates = true;
        m.exclusive = exclusive;
        break;
    case 'a':
        m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        m.writes = true;
        m.reads = plus;
        m.creates = true;
        m.appends = true;
        break;
    default:
        return std::nullopt;
    }
    return m;
}

enum class Device { none, nul, emm, printer };

// Devices answer to their name in any directory, as on DOS.
Device device_named(std::string_view path, int& printer) {
    std::string_view directory, last;
    detail::split_last_component(path, directory, last);
    std::string name = detail::upper_ascii(last);
    if (name == "NUL") return Device::nul;
    // Without the expanded memory device the name is an ordinary file name and goes through path
    // lookup.
    if (name == "EMMXXXX0") return ems_device_present() ? Device::emm : Device::none;
    if (name == "PRN") name = "LPT1";
    // The port number is zero-based and set for printers only: PRN and LPT1 give 0, LPT3 gives 2.
    if (name.size() == 4 && name.compare(0, 3, "LPT") == 0 && name[3] >= '1' && name[3] <= '3') {
        printer = name[3] - '1';
        return Device::printer;
    }
    return Device::none;
}

// Returns a blocking descriptor that the caller owns, or -1 with error set. Directories, pipes and
// sockets are turned away after the open, by looking at the descriptor itself, so the check
// concerns the very object that was opened.
int open_host(const std::string& host, int flags, int& error) {
    // Non-blocking only for the open itself, so that a pipe cannot hang it.
    int fd = host_files::open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    // Closes the descriptor on every early return below. Each of them copies errno first, because
    // that close may change it.
    detail::UniqueFd guard(fd);
    struct stat st {};
    if (host_files::fstat(fd, &st) != 0) {
        error = errno;
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
        return -1;
    }
    // File moves the host position back over unread bytes, which a pipe or socket cannot do.
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
        error = ENXIO;
        return -1;
    }
    // Only O_NONBLOCK is taken away and the other status flags, such as O_APPEND, stay. Left on,
    // it could make later reads and writes fail with EAGAIN instead of waiting.
    int status = host_files::fcntl(fd, F_GETFL);
    if (status < 0 || host_files::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
        error = errno;
        return -1;
    }
    return guard.release();
}

}  // namespace

File::File() = default;

// A print that was never closed was abandoned: it is not sent.
File::~File() {
    // With the port gone, close finds no printer and skips deliver_print, but still closes a host
    // descriptor.
    printer_.reset();
    close();
}

// The assignment first closes what the target holds, so the members' initial values must describe
// a closed file.
File::File(File&& other) noexcept { *this = std::move(other); }

// What this object held is given up first: an unfinished print is dropped unsent, an open file is
// closed. The source ends without descriptor or port, so its destructor cannot close or send
// anything a second time.
File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        printer_.reset();
        close();
        fd_ = other.fd_;
        device_ = other.device_;
        device_writable_ = other.device_writable_;
        append_ = other.append_;
        error_ = other.error_;
        buffer_ = std::move(other.buffer_);
        buffer_pos_ = other.buffer_pos_;
        buffer_len_ = other.buffer_len_;
        read_on_ = other.read_on_;
        printer_ = std::move(other.printer_);
        print_ = std::move(other.print_);
        begun_ = std::move(other.begun_);
        // A moved-from container is only promised to be valid, not empty, so it is emptied
        // explicitly.
        other.print_.clear();
        other.fd_ = -1;
        other.device_ = false;
        other.buffer_pos_ = other.buffer_len_ = 0;
    }
    return *this;
}

File File::open(std::string_view path, std::string_view mode) { return open_named(path, mode, false); }

File File::open_long(std::string_view path, std::string_view mode) {
    if (long_names_available()) return open_named(path, mode, true);
    File f;
    f.error_ = detail::fail(ENOSYS);
    return f;
}

// Checks the mode, then planned faults, then device names, and only then looks up a path. Every
// failure returns a File without descriptor or device whose error_ holds the reason.
File File::open_named(std::string_view path, std::string_view mode, bool long_names) {
    using namespace detail;
    File f;
    auto m = parse_mode(mode);
    if (!m) {
        f.error_ = fail(EINVAL);
        return f;
    }
    // A file made or changed, or a printer port, may keep the program waiting.
    if (m->writes) show_screen_before_waiting();
    // This comes before the device check, so opening NUL or a printer for writing also uses up one
    // count.
    if (int error = 0; m->writes && fault_due(FileFault::open_for_writing, error)) {
        f.error_ = fail(error);
        return f;
    }
    int printer = 0;
    switch (device_named(path, printer)) {
    case Device::nul:
        f.device_ = true;
        f.device_writable_ = m->writes;
        return f;
    case Device::emm:
        // Only plain "r" gets through; "r+", "w" and "a" are refused.
        if (m->writes) {
            f.error_ = fail(EACCES);
            return f;
        }
        f.device_ = true;
        return f;
    case Device::printer: {
        const std::string& mapping = kernel().printers[static_cast<size_t>(printer)];
        // A port can be opened with "r+" but not with "r", since it must be writable.
        if (m->reads && !m->writes) {
            f.error_ = fail(EACCES);
            return f;
        }
        if (mapping.empty()) {
            f.error_ = fail(ENXIO);
            return f;
        }
        auto port = std::make_unique<PrinterPort>();
        if (int error = port->open(mapping, kernel().printer_wait_limit); error != 0) {
            f.error_ = fail(error);
            return f;
        }
        // device_ makes seek succeed and read return nothing. write and tell must test printer_
        // before device_, or the print data would be discarded as for NUL.
        f.device_ = true;
        f.device_writable_ = true;
        f.append_ = true;
        f.printer_ = std::move(port);
        return f;
    }
    case Device::none:
        break;
    }

    int error = 0;
    // Only a creating mode lets the lookup accept a name that is not there yet; the test below
    // covers a location that comes back without an entry.
    auto loc = resolve(path, m->creates, error, long_names ? PathNames::long_names : PathNames::dos);
    if (!loc) {
        f.error_ = fail(error);
        return f;
    }
    if (!loc->exists && !m->creates) {
        f.error_ = fail(ENOENT);
        return f;
    }
    f.fd_ = open_host(host_of(*loc), m->flags, error);
    if (f.fd_ < 0) {
        f.error_ = fail(error);
        return f;
    }
    f.append_ = m->appends;
    // Only an exclusive open proves that this call made the file. With "w" or "a" it may have
    // existed before, and removing it on a signal would destroy someone's data.
    if (m->exclusive) f.begun_ = detail::RemovalOnSignal(f.fd_, host_of(*loc));
    return f;
}

// read_on_ counts the bytes fetched from the host since the open or the last seek. The first
// refill starts at 0 and passes quietly; once it has brought a full 16384 bytes, the next host
// read shows the screen first.
void File::before_host_read() {
    if (read_on_ >= read_ahead_bytes) detail::show_screen_before_reading_on();
}

// Call it only when the buffer is used up, since it discards the contents. False means end of file
// or an error; only the error sets error_.
bool File::refill() {
    if (buffer_.size() < read_ahead_bytes) buffer_.resize(read_ahead_bytes);
    buffer_pos_ = buffer_len_ = 0;
    before_host_read();
    for (;;) {
        ssize_t n = host_files::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = errno;
            return false;
        }
        buffer_len_ = static_cast<size_t>(n);
        read_on_ += buffer_len_;
        return n > 0;
    }
}

// Moves the host file position back to where the reader stands.
void File::drop_read_ahead() {
    // After a refill of 16384 bytes of which 100 were consumed, the host stands 16284 bytes too
    // far and is moved back by that much.
    if (buffer_pos_ < buffer_len_) {
        auto unread = static_cast<off_t>(buffer_len_ - buffer_pos_);
        if (host_files::lseek(fd_, -unread, SEEK_CUR) < 0) error_ = errno;
    }
    buffer_pos_ = buffer_len_ = 0;
}

// Serves buffered bytes first, then fetches the rest. With 1000 bytes buffered, a request for
// 20000 copies those 1000 and reads the remaining 19000 straight into out, as that is at least
// 16384; a smaller rest goes through refill. A short count means end of file or an error, which
// error_ tells apart.
size_t File::read(std::span<uint8_t> out) {
    if (device_) return 0;
    if (fd_ < 0) {
        error_ = EBADF;
        return 0;
    }
    size_t done = 0;
    while (done < out.size()) {
        if (buffer_pos_ < buffer_len_) {
            size_t n = std::min(out.size() - done, buffer_len_ - buffer_pos_);
            std::memcpy(out.data() + done, buffer_.data() + buffer_pos_, n);
            buffer_pos_ += n;
            done += n;
            continue;
        }
        // The buffer is empty here, so the host position equals the reader's and the direct read
        // continues without a gap.
        if (out.size() - done >= read_ahead_bytes) {
            before_host_read();
            ssize_t n = host_files::read(fd_, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = errno;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
            read_on_ += static_cast<uint64_t>(n);
            continue;
        }
        if (!refill()) break;
    }
    return done;
}

size_t File::write(std::span<const uint8_t> data) {
    // Print data is only collected; nothing reaches the port until close calls deliver_print.
    if (printer_) {
        print_.insert(print_.end(), data.begin(), data.end());
        return data.size();
    }
    if (device_) {
        if (device_writable_) return data.size();
        error_ = EBADF;
        return 0;
    }
    if (fd_ < 0) {
        error_ = EBADF;
        return 0;
    }
    // Without this the data would land behind the bytes read ahead instead of where the reader
    // stands.
    drop_read_ahead();
    size_t wanted = data.size();
    int fault = 0;
    // An injected fault lets half of the data through, as a disk that fills up would.
    bool faulted = !data.empty() && detail::fault_due(FileFault::write, fault);
    // Of 1000 bytes 500 are written and 500 is returned, so the caller sees a short count together
    // with the planned error.
    if (faulted) wanted = data.size() / 2;
    size_t done = 0;
    while (done < wanted) {
        ssize_t n = host_files::write(fd_, data.data() + done, wanted - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = errno;
            break;
        }
        // Accepting no bytes without an error would otherwise keep this loop running forever.
        if (n == 0) {
            error_ = EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (faulted) error_ = fault;
    return done;
}

bool File::seek(int64_t offset, int whence) {
    if (device_) return true;
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) {
        error_ = EINVAL;
        return false;
    }
    // This must come before the lseek: SEEK_CUR counts from the host position, which is ahead of
    // the reader while unread bytes are buffered.
    drop_read_ahead();
    // A seek ends the run of reading on, so before_host_read starts counting afresh.
    read_on_ = 0;
    if (host_files::lseek(fd_, static_cast<off_t>(offset), whence) < 0) {
        error_ = errno;
        return false;
    }
    return true;
}

// For a host file this is the host position less the unread bytes: 16384 fetched and 100 consumed
// give 16384 - 16284 = 100. A print counts the bytes collected so far.
int64_t File::tell() const {
    if (printer_) return static_cast<int64_t>(print_.size());
    if (device_) return 0;
    if (fd_ < 0) return -1;
    off_t host = host_files::lseek(fd_, 0, SEEK_CUR);
    if (host < 0) return -1;
    return static_cast<int64_t>(host) - static_cast<int64_t>(buffer_len_ - buffer_pos_);
}

bool File::set_length(int64_t length) {
    if (device_) return true;
    if (fd_ < 0 || length < 0) {
        error_ = fd_ < 0 ? EBADF : EINVAL;
        return false;
    }
    // A change of length counts as a write, so it shares that kind's countdown.
    if (int fault = 0; detail::fault_due(FileFault::write, fault)) {
        error_ = fault;
        return false;
    }
    // Buffered bytes may lie beyond the new end and must not be served afterwards. The position
    // itself is not moved by ftruncate.
    drop_read_ahead();
    if (host_files::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

// The common case takes one byte from the buffer without a call to read. Bytes come back as 0 to
// 255, so -1 is distinct; it stands for end of file, a device or an error.
int File::get_byte() {
    if (buffer_pos_ < buffer_len_) return buffer_[buffer_pos_++];
    uint8_t b = 0;
    return read(std::span<uint8_t>(&b, 1)) == 1 ? b : -1;
}

// Finds the first offset at or after the given one that holds data, so that a caller can skip the
// holes of a sparse file. The reader's position is the same afterwards.
int64_t File::next_data(int64_t offset) {
    if (device_) return offset;
    if (fd_ < 0 || offset < 0) {
        error_ = fd_ < 0 ? EBADF : EINVAL;
        return -1;
    }
    // lseek moves the host position: it is first made the logical one, and
    // put back afterwards.
    drop_read_ahead();
    const off_t at = host_files::lseek(fd_, 0, SEEK_CUR);
    off_t found = host_files::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
    int error = found < 0 ? errno : 0;
    // ENXIO means that no data follows. The answer is then the file's end, or the offset itself
    // when that lies further: with a size of 1000, offset 600 in a closing hole gives 1000 and
    // offset 1500 gives 1500.
    if (found < 0 && error == ENXIO) {
        struct stat st {};
        found = host_files::fstat(fd_, &st) == 0 ? std::max<off_t>(st.st_size, static_cast<off_t>(offset)) : -1;
        if (found < 0) error = errno;
    } else if (found < 0 && (error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP)) {
        // A file system that cannot report holes is treated as if data began right at the offset,
        // which costs the caller speed but hides no data.
        found = static_cast<off_t>(offset);
    }
    if (at >= 0) host_files::lseek(fd_, at, SEEK_SET);
    if (found < 0) {
        error_ = error;
        return -1;
    }
    return static_cast<int64_t>(found);
}

// Needs an open port. Port and data are released whatever the outcome, so a failed print is not
// sent again by a second close.
bool File::deliver_print() {
    auto fault = [](FileFault kind) {
        int error = 0;
        return detail::fault_due(kind, error) ? error : 0;
    };
    PortFaults faults;
    // The port asks these hooks for a planned error, and 0 lets it go on; a print can thus fail
    // under the same write and close kinds as a file.
    faults.write = [&] { return fault(FileFault::write); };
    faults.finish = [&] { return fault(FileFault::close); };
    const int error = printer_->deliver(print_, faults);
    printer_.reset();
    print_ = {};
    if (error != 0) error_ = error;
    return error == 0;
}

bool File::close() {
    // Closed, the file is its writer's to keep or to remove.
    begun_.cancel();
    bool ok = true;
    if (printer_) {
        detail::show_screen_before_waiting();
        ok = deliver_print();
    }
    if (fd_ >= 0) {
        // Linux releases the descriptor even when close reports an error, so it
        // is never retried.
        if (host_files::close(fd_) != 0) {
            error_ = errno;
            ok = false;
        }
        fd_ = -1;
        // Asked only after the descriptor is really closed, so a planned failure leaks nothing.
        // Closing a file that is not open uses up no count.
        if (int fault = 0; detail::fault_due(FileFault::close, fault)) {
            error_ = fault;
            ok = false;
        }
    }
    // The object is back in its closed state, so closing it again does nothing and returns true.
    // error_ is kept for the caller to read.
    device_ = false;
    device_writable_ = false;
    buffer_pos_ = buffer_len_ = 0;
    read_on_ = 0;
    return ok;
}

void set_printer_wait_limit(std::chrono::milliseconds limit) { detail::kernel().printer_wait_limit = limit; }

namespace {

int remove_named(std::string_view path, detail::PathNames names) {
    using namespace detail;
    show_screen_before_waiting();
    int printer = 0;
    if (device_named(path, printer) != Device::none) return fail(EACCES);
    int error = 0;
    auto loc = resolve(path, false, error, names);
    if (!loc) return fail(error);
    std::string host = host_of(*loc);
    // Directories are refused here with EACCES, so the error does not depend on what the host's
    // unlink reports for them.
    if (is_host_directory(host)) return fail(EACCES);
    // Asked after all the checks, so only a delete that would really reach the host is counted.
    if (fault_due(FileFault::remove, error)) return fail(error);
    if (host_files::unlink(host.c_str()) != 0) return fail(errno);
    return 0;
}

// Renames a host entry without ever replacing one there: in one step where the
// file system has the no-replace flag, else after a look that nothing is there.
// A fault a test planned stands in for the host's answer of each call, so that
// the way without the flag is reached too.
int rename_without_replacing(const std::string& source, const std::string& target) {
    using namespace detail;
    int error = 0;
    if (!fault_due(FileFault::rename, error)) {
        if (host_files::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
        error = errno;
    }
    // Only these two errors say that the flag or the call is not supported. Any other one, such as
    // EEXIST, is the final answer and must not lead to the plain rename, which replaces its
    // target.
    if (error != EINVAL && error != ENOSYS) return error;
    struct stat st {};
    // lstat does not follow links, so a symbolic link that points nowhere still counts as an entry
    // in the way.
    if (host_files::lstat(target.c_str(), &st) == 0) return EEXIST;
    // Only ENOENT shows that the name is free; after any other failure the target is unknown and
    // the rename is not tried.
    if (errno != ENOENT) return errno;
    if (fault_due(FileFault::rename, error)) return error;
    if (host_files::rename(source.c_str(), target.c_str()) != 0) return errno;
    return 0;
}

// Renames the entry at source to new_name in directory. Only the entry itself
// may already answer to the new name, when the rename changes no more than its
// case; any other entry that does is kept (EEXIST).
int rename_into(const detail::Location& source, detail::Location directory, std::string_view new_name) {
    using namespace detail;
    if (int error = new_long_name_error(new_name); error != 0) return fail(error);
    // A drive's root has no name to change.
    if (source.components.empty()) return fail(EACCES);
    const std::string directory_host = host_of(directory);
    if (!is_host_directory(directory_host)) return fail(host_exists(directory_host) ? ENOTDIR : ENOENT);
    // An empty result means that no entry answers to the new name; otherwise it is the host name
    // of the one that does.
    auto there = long_host_name_for(directory_host, new_name);
    if (!there) return fail(errno == EACCES ? EACCES : ENOENT);
    if (!there->empty()) {
        Location parent = source;
        parent.components.pop_back();
        // Drive, directory and host name must all agree for the entry found to be the source.
        // Renaming Readme to README finds Readme itself and goes on; renaming README to README
        // changes nothing and gives EEXIST.
        const bool itself = parent.drive == directory.drive && parent.components == directory.components &&
                            *there == source.components.back();
        if (!itself || *there == new_name) return fail(EEXIST);
    }
    directory.components.emplace_back(new_name);
    const int error = rename_without_replacing(host_of(source), host_of(directory));
    return error == 0 ? 0 : fail(error);
}

}  // namespace

int remove_file(std::string_view path) { return remove_named(path, detail::PathNames::dos); }

int rename_file(std::string_view from, std::string_view to) {
    using namespace detail;
    int printer = 0;
    if (device_named(from, printer) != Device::none || device_named(to, printer) != Device::none)
        return fail(EACCES);
    int error = 0;
    auto source = resolve(from, false, error);
    if (!source) return fail(error);
    // The target may be missing here, unlike the source.
    auto target = resolve(to, true, error);
    if (!target) return fail(error);
    // DOS never replaces a file by renaming another onto it.
    if (target->exists) return fail(EEXIST);
    error = rename_without_replacing(host_of(*source), host_of(*target));
    return error == 0 ? 0 : fail(error);
}

int long_remove_file(std::string_view path) {
    if (!long_names_available()) return detail::fail(ENOSYS);
    return remove_named(path, detail::PathNames::long_names);
}

int long_rename_file(std::string_view from, std::string_view to) {
    using namespace detail;
    if (!long_names_available()) return fail(ENOSYS);
    int printer = 0;
    if (device_named(from, printer) != Device::none || device_named(to, printer) != Device::none)
        return fail(EACCES);
    std::string_view to_directory, new_name;
    split_last_component(to, to_directory, new_name);
    int error = 0;
    auto source = resolve(from, false, error, PathNames::long_names);
    if (!source) return fail(error);
    // rename_into checks the name again; doing it here as well lets a bad name be reported ahead
    // of a missing target directory.
    if (int refused = new_long_name_error(new_name); refused != 0) return fail(refused);
    // The target directory must already exist, while its last component stays as typed for
    // rename_into, which keeps its case.
    auto directory = resolve(to_directory, false, error, PathNames::long_names);
    if (!directory) return fail(error);
    return rename_into(*source, std::move(*directory), new_name);
}

int long_rename_entry(std::string_view path, std::string_view new_name) {
    using namespace detail;
    if (!long_names_available()) return fail(ENOSYS);
    int printer = 0;
    if (device_named(path, printer) != Device::none || device_named(new_name, printer) != Device::none)
        return fail(EACCES);
    int error = 0;
    auto source = resolve(path, false, error, PathNames::long_names);
    if (!source) return fail(error);
    Location directory = *source;
    // The root has no component to drop. It is passed on as it is, and rename_into refuses it with
    // EACCES.
    if (!directory.components.empty()) directory.components.pop_back();
    return rename_into(*source, std::move(directory), new_name);
}

}  // namespace pc::dos
