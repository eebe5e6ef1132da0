// Start-and-wait: a DOS program name resolved to a host executable, run with
// posix_spawn while the caller waits.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <optional>
#include <csignal>
#include <cerrno>
#include <cstdlib>

#include "platform/bios/keyboard.h"
#include "platform/dos/dos_faults.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_programs.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/dos_waits.h"
#include "platform/hardware/program_ending.h"
#include "platform/host/host_files.h"
#include "platform/host/host_process.h"
#include "platform/host/machine_session.h"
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
volatile std::sig_atomic_t termination_noted = 0;
void note_interrupt(int) { interrupt_noted = 1; }
void note_termination(int sig) { termination_noted = sig; }

// For a child's run: SIGINT and SIGQUIT, and SIGTERM and SIGHUP, are noted
// instead of acted on, and the dispositions they had come back afterwards. A
// termination is handed on to the child; once the child is gone it ends this
// program as it would have (terminated()).
class NotedSignals {
public:
    NotedSignals() {
        interrupt_noted = 0;
        termination_noted = 0;
        for (size_t i = 0; i < noted.size(); ++i) {
            struct sigaction note {};
            note.sa_handler = i < 2 ? note_interrupt : note_termination;
            sigemptyset(&note.sa_mask);
            host_process::sigaction(noted[i], nullptr, &previous_[i]);
            // A signal the program was started to ignore stays ignored.
            if (previous_[i].sa_handler != SIG_IGN) host_process::sigaction(noted[i], &note, nullptr);
        }
    }
    ~NotedSignals() { give_back(); }
    // The dispositions as they were, once.
    void give_back() {
        if (given_back_) return;
        given_back_ = true;
        for (size_t i = 0; i < noted.size(); ++i) host_process::sigaction(noted[i], &previous_[i], nullptr);
    }
    NotedSignals(const NotedSignals&) = delete;
    NotedSignals& operator=(const NotedSignals&) = delete;
    bool interrupted() const { return interrupt_noted != 0; }
    int termination() const { return termination_noted; }

private:
    static constexpr std::array<int, 4> noted{SIGINT, SIGQUIT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 4> previous_{};
    bool given_back_ = false;
};

// How long a child asked to stop has before it is killed: the converters stop
// within milliseconds at their next safe point.
constexpr auto stop_grace = std::chrono::seconds(5);

// Waits for the child to end: its wait status, or nothing when it cannot be
// waited for. A termination noted meanwhile is handed on to it; with
// stop_on_key, so are an interrupt and a key (taken), as SIGTERM. A child that
// outlives its grace after that is killed.
std::optional<int> wait_for_child(pid_t pid, const NotedSignals& signals, bool stop_on_key, ExecResult& result) {
    // Where the kernel has them, the child's end is a descriptor to poll.
    const detail::UniqueFd child(host_process::pidfd_open(pid));
    constexpr int look_again_ms = 100;
    std::optional<std::chrono::steady_clock::time_point> stop_sent;
    bool killed = false;
    for (;;) {
        int status = 0;
        const pid_t waited = host_process::waitpid(pid, &status, WNOHANG);
        if (waited == pid) return status;
        if (waited < 0 && errno != EINTR) return std::nullopt;
        if (!stop_sent) {
            int stop = signals.termination();
            if (stop == 0 && stop_on_key && signals.interrupted()) stop = SIGTERM;
            if (stop != 0) {
                host_process::kill(pid, stop);
                stop_sent = std::chrono::steady_clock::now();
                continue;
            }
        } else if (!killed && std::chrono::steady_clock::now() - *stop_sent >= stop_grace) {
            host_process::kill(pid, SIGKILL);
            killed = true;
        }
        int timeout = child ? -1 : look_again_ms;
        if (stop_sent && !killed) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *stop_sent + stop_grace - std::chrono::steady_clock::now());
            timeout = std::clamp(static_cast<int>(left.count()) + 1, 0, child ? INT_MAX : look_again_ms);
        }
        if (stop_on_key && !stop_sent && pc::machine_session().booted()) {
            if (pc::machine_session().take_key_beside_child(child.get(), timeout)) {
                result.stopped_by_key = true;
                host_process::kill(pid, SIGTERM);
                stop_sent = std::chrono::steady_clock::now();
            }
            continue;
        }
        struct pollfd end {child.get(), POLLIN, 0};
        host_process::poll(&end, child ? 1 : 0, timeout);
    }
}

enum class Candidate { missing, not_a_program, program };

Candidate check_candidate(const std::string& host) {
    struct stat st {};
    if (host_files::stat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return Candidate::missing;
    if (!S_ISREG(st.st_mode) || host_files::access(host.c_str(), X_OK) != 0) return Candidate::not_a_program;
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
            auto found = host_name_for(dir, last);
            if (!found || found->empty()) continue;
            std::string host = host_join(dir, {*found});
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

ExecResult exec_program(std::string_view program, const std::vector<std::string>& args, ExecOptions options) {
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
    // Handlers, not SIG_IGN: the child gets the default actions back at its exec.
    NotedSignals noted;
    pc::clear_keyboard_claim();
    pc::clear_ending_by_signal();
    (void)pc::take_complaint();
    pid_t pid = 0;
    int rc = 0;
    if (!detail::fault_due(FileFault::spawn, rc))
        rc = host_process::posix_spawn(&pid, host.c_str(), argv.data(), envp.data());
    if (rc != 0) {
        result.error = start_error(rc);
        if (pc::machine_session().booted()) pc::machine_session().repaint_terminal();
        return result;
    }
    const std::optional<int> status = wait_for_child(pid, noted, options.stop_on_key, result);
    pc::clear_keyboard_claim();
    if (!status)
        result.status = 1;
    else if (WIFEXITED(*status))
        result.status = WEXITSTATUS(*status);
    else {
        result.status = 1;  // ended by a signal: a failure as far as DOS can tell
        if (WIFSIGNALED(*status)) result.signal = WTERMSIG(*status);
    }
    // A child that caught its signal and ended with a status was ended by it all the same.
    if (result.signal == 0 && status && WIFEXITED(*status)) result.signal = pc::ended_by_signal();
    pc::clear_ending_by_signal();
    result.interrupted = noted.interrupted();
    result.complaint = pc::take_complaint();
    if (const int termination = noted.termination(); termination != 0) {
        // This program was to end: now that its child is gone, it does, the
        // way it would have without one (its handlers take the signal).
        noted.give_back();
        host_process::raise(termination);
    }
    if (pc::machine_session().booted()) pc::machine_session().repaint_terminal();
    return result;
}

}  // namespace pc::dos
