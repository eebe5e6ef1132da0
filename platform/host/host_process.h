#pragma once
// The host process as the DOS kernel reaches it: signal dispositions, the
// programs it starts and waits for, its identity, randomness and local time.
// Every such call of the kernel goes through here, with the host's own
// meaning, results and errno, so that the kernel above names no host call
// itself. (Its file-system calls go through host_files.h.)
#include <poll.h>
#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <ctime>

namespace pc::host_process {

int sigaction(int signal, const struct sigaction* action, struct sigaction* previous);
int raise(int signal);
int kill(pid_t pid, int signal);

// Starts path with argv and envp, without file actions or attributes.
int posix_spawn(pid_t* pid, const char* path, char* const argv[], char* const envp[]);
pid_t waitpid(pid_t pid, int* status, int options);
// A descriptor that becomes readable when the process ends; -1 where the host
// has none.
int pidfd_open(pid_t pid);
int poll(struct pollfd* descriptors, nfds_t count, int timeout_ms);

pid_t getpid();
uid_t geteuid();
ssize_t getrandom(void* buffer, size_t length, unsigned int flags);
struct tm* localtime_r(const time_t* when, struct tm* out);

}  // namespace pc::host_process
