#pragma once
// A printer port of the emulated PC as the host reaches it. The machine profile
// maps each port to one of:
//   cups:QUEUE, cups:   a queue of the CUPS server, or its default destination
//                       (cups_job.h); each print is one raw job. The CUPS
//                       client is linked only into a program that prints, which
//                       installs it (install_cups_printing); elsewhere such a
//                       port is not there (ENXIO)
//   a character device or FIFO, e.g. /dev/usb/lp0: written to without ever
//                       blocking for good; never created
//   any other host path: a file, created when missing, that each print is
//                       appended to whole
// A port is reached when it is opened, so that a printer that is not there is
// known before the print is prepared, and it takes the whole print at once when
// it is delivered, so that a print never arrives in part.
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/port_faults.h"

namespace pc {

// How long a port may keep the program waiting: to be reached, and in any one
// wait without progress while a print is delivered.
inline constexpr std::chrono::milliseconds printer_wait_limit{5000};

// A queue of a print server, found for a port that leads there.
class PrintQueue {
public:
    virtual ~PrintQueue() = default;
    // The whole print as one job: 0, or a C library error number.
    virtual int print(std::span<const uint8_t> data, std::chrono::milliseconds limit,
                      const PortFaults& faults) const = 0;
};
// Finds the queue of that name ("" for the server's default destination) into
// found: 0, or a C library error number.
using PrintQueueFinder = int (*)(const std::string& queue, std::chrono::milliseconds limit,
                                 std::unique_ptr<PrintQueue>& found);
// The finder for "cups:" ports; without one they cannot be reached.
void install_print_queue_finder(PrintQueueFinder finder);

class PrinterPort {
public:
    PrinterPort() = default;
    // Without a delivery nothing is sent.
    ~PrinterPort();
    PrinterPort(PrinterPort&& other) noexcept;
    PrinterPort& operator=(PrinterPort&& other) noexcept;
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    // Reaches the port a profile mapping names. 0, or a C library error number:
    // the host's for a path (a FIFO without a reader, a socket and a missing
    // device give ENXIO, ENOENT for a missing path in /dev, EISDIR for a
    // directory), CupsDestination::find's for a CUPS queue.
    int open(std::string_view mapping, std::chrono::milliseconds limit = printer_wait_limit);
    bool is_open() const { return kind_ != Kind::none; }

    // Hands the whole print to the port, which is closed afterwards. 0 once the
    // port holds all of it, else an error number; then nothing of it is left in
    // a file, and no CUPS job prints. A device that failed midway may have
    // printed a part: it cannot take bytes back. ETIMEDOUT when a wait lasted the
    // whole limit.
    int deliver(std::span<const uint8_t> job, const PortFaults& faults = {});

private:
    enum class Kind { none, file, device, cups };
    int deliver_to_file(std::span<const uint8_t> job, const PortFaults& faults);
    int deliver_to_device(std::span<const uint8_t> job, const PortFaults& faults);
    void reset();

    Kind kind_ = Kind::none;
    int fd_ = -1;
    std::unique_ptr<PrintQueue> queue_;
    std::chrono::milliseconds limit_ = printer_wait_limit;
};

}  // namespace pc
