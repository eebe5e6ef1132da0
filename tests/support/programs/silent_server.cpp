// A server that does not answer, for a test script: listens on the Unix socket
// named by its argument, takes no connection off the queue and says nothing,
// until the end of its input or a termination signal. Prints "listening" once
// the socket is there.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
void stop_waiting(int) {}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: silent_server SOCKET\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = stop_waiting;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path) {
        std::fprintf(stderr, "silent_server: socket path too long\n");
        return 1;
    }
    std::strcpy(address.sun_path, argv[1]);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0) {
        std::perror("silent_server");
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    char byte = 0;
    while (::read(0, &byte, 1) > 0) {
    }
    ::close(listener);
    ::unlink(argv[1]);
    return 0;
}
