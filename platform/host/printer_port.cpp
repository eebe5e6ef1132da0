/*
 * Carries one print from a profile mapping to a file, a device or a CUPS queue. open settles the
 * kind and holds a descriptor or a queue; deliver branches on that kind, sends the bytes and
 * leaves the port closed, so each print needs an open of its own. Both report errno-style numbers.
 * A file is locked and cut back after a failure, while a device is written piecemeal, with poll
 * between refusals.
 */
#include "platform/host/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/host/broken_pipe_guard.h"

namespace pc {
namespace {

constexpr std::string_view cups_prefix = "cups:";

constinit PrintQueueFinder queue_finder = nullptr;
constexpr std::string_view device_directory = "/dev/";

using Clock = std::chrono::steady_clock;

bool is_device(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode); }

// Two programs printing to one file take turns: the second waits for the first
// print to be whole, but not for ever.
int lock_within(int fd, std::chrono::milliseconds limit) {
    // A deadline on the steady clock with a try every 10 ms, because flock itself takes no
    // timeout. The first try comes before the deadline is checked, so a limit of 0 still gets a
    // free lock.
    const auto deadline = Clock::now() + limit;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        if (Clock::now() >= deadline) return ETIMEDOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

}  // namespace

void install_print_queue_finder(PrintQueueFinder finder) { queue_finder = finder; }

PrinterPort::~PrinterPort() { reset(); }

// The member initialisers run first, so the reset inside the assignment finds fd_ at -1 and closes
// nothing.
PrinterPort::PrinterPort(PrinterPort&& other) noexcept { *this = std::move(other); }

PrinterPort& PrinterPort::operator=(PrinterPort&& other) noexcept {
    if (this != &other) {
        reset();
        // The source is left at none and -1, so its destructor cannot close the descriptor that
        // now belongs here.
        kind_ = std::exchange(other.kind_, Kind::none);
        fd_ = std::exchange(other.fd_, -1);
        queue_ = std::move(other.queue_);
        limit_ = other.limit_;
    }
    return *this;
}

void PrinterPort::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    kind_ = Kind::none;
    queue_.reset();
}

int PrinterPort::open(std::string_view mapping, std::chrono::milliseconds limit) {
    reset();
    limit_ = limit;
    if (mapping.substr(0, cups_prefix.size()) == cups_prefix) {
        if (!queue_finder) return ENXIO;
        const int error = queue_finder(std::string(mapping.substr(cups_prefix.size())), limit, queue_);
        if (error == 0) kind_ = Kind::cups;
        return error;
    }
    const std::string path(mapping);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    // A printer that is not plugged in is not made a file where its device goes.
    if (!exists && errno == ENOENT && mapping.substr(0, device_directory.size()) == device_directory) return ENOENT;
    // Non-blocking, so that neither a FIFO without a reader nor a busy device
    // holds the open.
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!exists || !is_device(st)) flags |= O_CREAT | O_APPEND;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return errno;
    // Judged again on the descriptor itself, since what the path names may have changed between
    // stat and open.
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || is_device(st))) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    kind_ = S_ISREG(st.st_mode) ? Kind::file : Kind::device;
    return 0;
}

int PrinterPort::deliver(std::span<const uint8_t> job, const PortFaults& faults) {
    int error = ENXIO;
    switch (kind_) {
    case Kind::none:
        break;
    case Kind::file:
        error = deliver_to_file(job, faults);
        break;
    case Kind::device:
        error = deliver_to_device(job, faults);
        break;
    case Kind::cups:
        error = queue_->print(job, limit_, faults);
        break;
    }
    // Closing also gives up the file's lock. Its error counts only when nothing failed before, so
    // the first cause is kept.
    if (fd_ >= 0 && ::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    kind_ = Kind::none;
    return error;
}

int PrinterPort::deliver_to_file(std::span<const uint8_t> job, const PortFaults& faults) {
    if (const int error = lock_within(fd_, limit_); error != 0) return error;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return errno;
    // Read only once the lock is held: another program may have appended while this one waited,
    // and cutting back to an older length would drop its print.
    const off_t old_length = st.st_size;
    const int write_fault = fault_of(faults.write);
    // An injected write fault sends half, rounded down: 2 bytes of 5.
    const size_t wanted = write_fault != 0 ? job.size() / 2 : job.size();
    int error = 0;
    for (size_t done = 0; done < wanted;) {
        const ssize_t n = ::write(fd_, job.data() + done, wanted - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (error == 0) error = write_fault;
    if (error == 0) error = fault_of(faults.finish);
    // Under the lock still: the part written goes, and the file is as it was.
    if (error != 0 && ::ftruncate(fd_, old_length) != 0) return error;
    return error;
}

int PrinterPort::deliver_to_device(std::span<const uint8_t> job, const PortFaults& faults) {
    const BrokenPipeGuard guard;
    const int write_fault = fault_of(faults.write);
    const size_t wanted = write_fault != 0 ? job.size() / 2 : job.size();
    auto deadline = Clock::now() + limit_;
    for (size_t done = 0; done < wanted;) {
        const ssize_t n = ::write(fd_, job.data() + done, wanted - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            // Progress restarts the clock: limit_ bounds one stall, not the whole print, so a slow
            // printer may take longer in total.
            deadline = Clock::now() + limit_;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return n == 0 ? EIO : errno;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return ETIMEDOUT;
        pollfd waiting{fd_, POLLOUT, 0};
        // The cast drops fractions, so 4.7 ms left becomes 4; the added 1 makes poll wait 5
        // instead of waking just before the deadline.
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR) return errno;
        if (ready == 0) return ETIMEDOUT;
        // With POLLOUT also set the loop goes round, and write reports the error itself.
        if (ready > 0 && (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (waiting.revents & POLLOUT) == 0)
            return EPIPE;
    }
    if (write_fault != 0) return write_fault;
    return fault_of(faults.finish);
}

}  // namespace pc
