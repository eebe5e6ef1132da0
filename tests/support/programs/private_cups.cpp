// A CUPS server of a test script's own while the script holds this program's
// input open: prints the server's socket and the file its default queue's
// printer appends each job to, one per line, then waits for the end of its input
// or a termination signal, and stops the server.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/private_cups_server.h"

namespace {
void stop_waiting(int) {}
}  // namespace

int main() {
    // A signal ends the wait (no restart of the read), so that the server is
    // stopped rather than left running without its owner.
    struct sigaction action {};
    action.sa_handler = stop_waiting;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
    testing_support::PrivateCupsServer server;
    if (!server.failure().empty()) {
        std::fprintf(stderr, "%s\n", server.failure().c_str());
        return 1;
    }
    std::printf("%s\n%s\n", server.socket().c_str(), server.capture("capture").c_str());
    std::fflush(stdout);
    char byte = 0;
    while (::read(0, &byte, 1) > 0) {
    }
    return 0;
}
