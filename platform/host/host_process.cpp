/*
 * Forwards signal, process, polling, random and local time calls to the system, with no state of
 * its own.
 */
#include "platform/host/host_process.h"

#include <spawn.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pc::host_process {

int sigaction(int signal, const struct sigaction* action, struct sigaction* previous) {
    return ::sigaction(signal, action, previous);
}
int raise(int signal) { return ::raise(signal); }
int kill(pid_t pid, int signal) { return ::kill(pid, signal); }

int posix_spawn(pid_t* pid, const char* path, char* const argv[], char* const envp[]) {
    // The null arguments mean no file actions and no attributes, so the child inherits the
    // parent's signal mask and its descriptors, save those marked close-on-exec. A failure is the
    // returned error number, not -1.
    return ::posix_spawn(pid, path, nullptr, nullptr, argv, envp);
}
pid_t waitpid(pid_t pid, int* status, int options) { return ::waitpid(pid, status, options); }
// Goes through syscall, which gives -1 with errno set on failure; the descriptor is the caller's
// to close.
int pidfd_open(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
int poll(struct pollfd* descriptors, nfds_t count, int timeout_ms) { return ::poll(descriptors, count, timeout_ms); }

pid_t getpid() { return ::getpid(); }
uid_t geteuid() { return ::geteuid(); }
ssize_t getrandom(void* buffer, size_t length, unsigned int flags) { return ::getrandom(buffer, length, flags); }
struct tm* localtime_r(const time_t* when, struct tm* out) {
    return ::localtime_r(when, out);
}

}  // namespace pc::host_process
