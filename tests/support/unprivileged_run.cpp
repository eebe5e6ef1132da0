/*
 * Runs a function in a forked child without superuser rights and returns one string: what the
 * function returned, or a message on what failed.
 */
#include "tests/support/unprivileged_run.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

namespace testing_support {
namespace {

void write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Failures become text on the same path as the result, so a caller that expects an empty string
// sees them.
std::string child_run(const std::function<std::string()>& body) {
    if (::geteuid() == 0) {
        // The user changes last, since the other two calls need the superuser's rights.
        if (::setgroups(0, nullptr) != 0 || ::setgid(unprivileged_id) != 0 || ::setuid(unprivileged_id) != 0)
            return "the child could not give up the superuser's rights";
        if (::setuid(0) == 0) return "the child is still the superuser";
    }
    try {
        return body();
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
}

}  // namespace

std::string run_unprivileged(const std::function<std::string()>& body) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(pipe_fds[0]);
        write_all(pipe_fds[1], child_run(body));
        ::close(pipe_fds[1]);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string result;
    char buffer[512];
    // The pipe is emptied before waitpid, as a child blocked on a full pipe would not end.
    for (;;) {
        ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The note follows whatever arrived: "a" from a child then killed becomes "a (the child
    // died)".
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the child died)";
    return result;
}

}  // namespace testing_support
