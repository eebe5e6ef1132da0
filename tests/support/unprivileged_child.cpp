/*
 * Runs a function in a forked child that has given up root, and brings the string it returns back
 * through a pipe. The child's exit status tells the parent whether that text is whole and may be
 * returned.
 */
#include "tests/support/unprivileged_child.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

namespace testing_support {

namespace {

bool give_up_root() {
    if (::geteuid() != 0) return true;
    // The groups go first, because after setuid the process no longer has the right to change
    // them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(unprivileged_gid) != 0 || ::setuid(unprivileged_uid) != 0)
        return false;
    return ::geteuid() != 0 && ::setuid(0) != 0;  // and it cannot be taken back
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text; the next one goes on from done.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void child(int out, const std::function<std::string()>& body) {
    // Stays 1 unless the whole text was written, so the parent drops a partial one.
    int status = 1;
    if (give_up_root()) {
        try {
            if (write_all(out, body())) status = 0;
        } catch (const std::exception& e) {
            write_all(STDERR_FILENO, std::string("unprivileged child: ") + e.what() + "\n");
        } catch (...) {
        }
    }
    ::_exit(status);
}

}  // namespace

std::optional<std::string> run_unprivileged(const std::function<std::string()>& body) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(pipe_fds[0]);
        child(pipe_fds[1], body);
    }
    ::close(pipe_fds[1]);
    std::string text;
    char chunk[4096];
    // Reading comes before waitpid: a child with more text than the pipe holds would block in
    // write and never end.
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

}  // namespace testing_support
