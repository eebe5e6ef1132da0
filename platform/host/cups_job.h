#pragma once
// A print as one raw job of a CUPS server, through libcups and never through a
// command line. The server is the one the user's CUPS settings name (CUPS_SERVER,
// client.conf, else the local server), on its Unix socket or over the network.
// No wait on the server lasts longer than the time limit given: a server that
// takes the connection and never answers is an error, not a hang.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "platform/host/port_faults.h"
#include "platform/host/printer_port.h"

namespace pc {

class CupsDestination final : public PrintQueue {
public:
    // Reaches the server and asks it for the queue; "" asks for its default
    // destination (as lp finds it: LPDEST, PRINTER, the lpoptions files, then the
    // server's own default), which must be a queue of the server. 0, or a C library error number: that of the
    // connection (ENOENT, ECONNREFUSED...), ETIMEDOUT when the server did not
    // answer in time, ENXIO when it knows no such queue or has no default,
    // EACCES when it refuses the user, EIO for any other failure.
    int find(const std::string& queue, std::chrono::milliseconds limit);

    // Sends data to the queue found as one raw job titled "Pictra": 0 once the
    // server holds the whole job, else an error number as find gives them (EPIPE
    // when the connection broke). A job the server took but could not be sent
    // whole is cancelled, so that no part of it prints.
    int print(std::span<const uint8_t> data, std::chrono::milliseconds limit, const PortFaults& faults) const override;

    // The queue's name, once found.
    const std::string& name() const { return name_; }

private:
    void cancel(int job, std::chrono::milliseconds limit) const;

    std::string server_;  // as the settings named it when the queue was found
    int port_ = 0;
    std::string name_;
};

// Makes the printer ports' "cups:" mappings reach CUPS servers: a program that
// prints calls it before its first print.
void install_cups_printing();

}  // namespace pc
