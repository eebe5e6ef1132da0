// Start-and-wait: a DOS program name resolved to a host executable, run with
// posix_spawn while the caller waits.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cerrno>
#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_waits.h"
#include "platform/machine.h"
#include "platform/machine_profile.h"

extern char** environ;

namespace pc::dos {
namespace {

// The system's own programs under their DOS file names.
struct SystemProgram {
    const char* dos_name;
    const char* host_name;
};
constexpr std::array<SystemProgram, 3> system_programs{{
    {"LUMAREX.TSK", "lumarex"},
    {"PACKOR.TSK", "packor"},
    {"UNPACKOR.TSK", "unpackor"},
}};

constexpr std::string_view window_probe = "ISWINDOW.COM";

volatile std::sig_atomic_t interrupt_noted = 0;
void note_interrupt(int) { interrupt_noted = 1; }

// For a child's run: SIGINT and SIGQUIT are noted instead of acted on, and the
// dispositions they had come back afterwards.
class NotedInterrupts {
public:
    NotedInterrupts() {
        interrupt_noted = 0;
        struct sigaction note {};
        note.sa_handler = note_interrupt;
        sigemptyset(&note.sa_mask);
        ::sigaction(SIGINT, &note, &previous_int_);
        ::sigaction(SIGQUIT, &note, &previous_quit_);
    }
    ~NotedInterrupts() {
        ::sigaction(SIGINT, &previous_int_, nullptr);
        ::sigaction(SIGQUIT, &previous_quit_, nullptr);
    }
    NotedInterrupts(const NotedInterrupts&) = delete;
    NotedInterrupts& operator=(const NotedInterrupts&) = delete;
    bool interrupted() const { return interrupt_noted != 0; }

private:
    struct sigaction previous_int_ {};
    struct sigaction previous_quit_ {};
};

// The child's error stream, kept in a file of this run alone (in $TMPDIR or
// /tmp, under no name) while the child runs, so that the caller can show the
// child's complaints after it has painted over the child's screen. Without such
// a file the child writes to the caller's own error stream, as before.
class ChildErrors {
public:
    ChildErrors() {
        const char* directory = std::getenv("TMPDIR");
        fd_ = ::open(directory && *directory ? directory : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0 && ::posix_spawn_file_actions_init(&actions_) == 0) {
            actions_ready_ = ::posix_spawn_file_actions_adddup2(&actions_, fd_, STDERR_FILENO) == 0;
        }
    }
    ~ChildErrors() {
        if (actions_ready_) ::posix_spawn_file_actions_destroy(&actions_);
        if (fd_ >= 0) ::close(fd_);
    }
    ChildErrors(const ChildErrors&) = delete;
    ChildErrors& operator=(const ChildErrors&) = delete;

    const posix_spawn_file_actions_t* actions() const { return actions_ready_ ? &actions_ : nullptr; }

    // Passes everything the child wrote on to the caller's error stream and
    // returns its start.
    std::string take() {
        std::string kept;
        if (!actions_ready_) return kept;
        std::array<char, 4096> buffer{};
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            at += n;
            const size_t got = static_cast<size_t>(n);
            kept.append(buffer.data(), std::min(got, child_errors_kept - kept.size()));
            for (size_t done = 0; done < got;) {
                const ssize_t w = ::write(STDERR_FILENO, buffer.data() + done, got - done);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) break;
                done += static_cast<size_t>(w);
            }
        }
        return kept;
    }

private:
    int fd_ = -1;
    posix_spawn_file_actions_t actions_{};
    bool actions_ready_ = false;
};

enum class Candidate { missing, not_a_program, program };

Candidate check_candidate(const std::string& host) {
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return Candidate::missing;
    if (!S_ISREG(st.st_mode) || ::access(host.c_str(), X_OK) != 0) return Candidate::not_a_program;
    return Candidate::program;
}

// Finds the host executable; error is 0 or the DOS error number of the start.
std::string find_program(std::string_view program, int& error) {
    using namespace detail;
    error = 0;
    std::string_view directory, last;
    split_last_component(program, directory, last);
    std::string upper = upper_ascii(last);
    for (const auto& p : system_programs) {
        if (upper != p.dos_name) continue;
        std::string host = host_join(host_parent(kernel().executable), {p.host_name});
        Candidate c = check_candidate(host);
        if (c == Candidate::program) return host;
        error = c == Candidate::missing ? error_no_such_file : error_not_a_program;
        return {};
    }

    bool found_unusable = false;
    int resolve_error = 0;
    if (auto loc = resolve(program, false, resolve_error)) {
        std::string host = host_of(*loc);
        Candidate c = check_candidate(host);
        if (c == Candidate::program) return host;
        found_unusable = c == Candidate::not_a_program;
    }
    // Only a bare name is looked for along the PATH.
    if (directory.empty() && !last.empty()) {
        const char* path = std::getenv("PATH");
        std::string_view dirs = path ? path : "";
        size_t start = 0;
        while (start <= dirs.size()) {
            size_t end = dirs.find(':', start);
            if (end == std::string_view::npos) end = dirs.size();
            std::string dir(dirs.substr(start, end - start));
            start = end + 1;
            if (dir.empty()) dir = ".";
            auto entries = read_directory(dir);
            if (!entries) continue;
            const NamedEntry* e = find_component(*entries, last);
            if (!e) continue;
            std::string host = host_join(dir, {e->host});
            Candidate c = check_candidate(host);
            if (c == Candidate::program) return host;
            found_unusable = found_unusable || c == Candidate::not_a_program;
        }
    }
    error = found_unusable ? error_not_a_program : error_no_such_file;
    return {};
}

int start_error(int spawn_errno) {
    switch (spawn_errno) {
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
        return error_not_enough_memory;
    case ENOENT:
    case ENOTDIR:
        return error_no_such_file;
    default:
        return error_not_a_program;
    }
}

}  // namespace

ExecResult exec_program(std::string_view program, const std::vector<std::string>& args) {
    ExecResult result;
    // OS/2's probe whether its DOS box runs in a window has no host program:
    // the machine answers as the box would, with the profile's setting.
    std::string_view directory, last;
    detail::split_last_component(program, directory, last);
    if (detail::upper_ascii(last) == window_probe) {
        result.status = machine_profile().os2_window ? 1 : 0;
        return result;
    }
    std::string host = find_program(program, result.error);
    if (result.error != 0) return result;

    std::vector<std::string> arguments = args;
    if (arguments.empty()) arguments.emplace_back(program);
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child finds each drive where the parent left it, under the letter the
    // parent knows it by.
    const std::string directories = std::string(detail::inherited_directories_variable) + "=";
    const std::string volumes = std::string(detail::inherited_volumes_variable) + "=";
    std::vector<std::string> environment;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        if (!entry.starts_with(directories) && !entry.starts_with(volumes)) environment.emplace_back(entry);
    }
    environment.push_back(directories + detail::inherited_directories());
    environment.push_back(volumes + detail::inherited_volumes());
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    detail::show_screen_before_waiting();
    // A handler, not SIG_IGN: the child gets the default action back at its exec.
    const NotedInterrupts noted;
    ChildErrors errors;
    pid_t pid = 0;
    int rc = 0;
    if (!detail::fault_due(FileFault::spawn, rc))
        rc = ::posix_spawn(&pid, host.c_str(), errors.actions(), nullptr, argv.data(), envp.data());
    if (rc != 0) {
        result.error = start_error(rc);
        if (pc::booted()) pc::repaint_terminal();
        return result;
    }
    int status = 0;
    pid_t waited = 0;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0)
        result.status = 1;
    else if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else {
        result.status = 1;  // ended by a signal: a failure as far as DOS can tell
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    result.interrupted = noted.interrupted();
    result.errors = errors.take();
    if (pc::booted()) pc::repaint_terminal();
    return result;
}

}  // namespace pc::dos
