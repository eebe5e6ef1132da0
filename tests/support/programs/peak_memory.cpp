// Runs a program and writes its largest resident set, in KB, to a file. The
// kernel starts a child's count at the resident set of the process it was
// forked from: a test process holding its fixtures would hide the program's
// own peak, so the program is started from this small process instead.
//
// peak_memory RESULT_FILE PROGRAM [ARGUMENT...]; the exit status is the program's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: peak_memory RESULT_FILE PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const pid_t pid = ::fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) return 2;
    FILE* result = std::fopen(argv[1], "w");
    if (!result) return 2;
    std::fprintf(result, "%ld\n", usage.ru_maxrss);
    if (std::fclose(result) != 0) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
