#include "platform/host/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/host/blocking_call.h"

namespace pc::signals {
namespace {

constexpr int restoring_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Everything the handler touches is prepared here beforehand: it may not
// allocate, lock or call anything but async-signal-safe functions.
struct RestoreData {
    int fd = -1;
    char bytes[256] = {};
    size_t length = 0;
    bool have_modes = false;
    struct termios modes {};
    void (*hook)(int) = nullptr;
    int held_errors = -1;
    int error_stream = -1;
};

RestoreData restore_data;
bool installed = false;
void (*exit_note)(int) = nullptr;
struct sigaction previous[4];

constexpr int deferred_signals[] = {SIGINT, SIGTERM};
constexpr int deferred_count = 2;

// Takes sig over for handler, which runs with every signal of blocked held off,
// unless the program was started to ignore sig: that stays ignored, and false
// says so. was gets what was there.
template <size_t N>
bool catch_unless_ignored(int sig, void (*handler)(int), const int (&blocked)[N], struct sigaction& was) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    if (current.sa_handler == SIG_IGN) return false;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int s : blocked) sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    return sigaction(sig, &action, &was) == 0;
}

struct Deferral {
    bool active = false;
    void (*cleanup)(int) = nullptr;
    bool handling[deferred_count] = {};
    struct sigaction previous[deferred_count] = {};
};

Deferral deferral;
// Outside a blocking call the handler only sets this (besides the dispositions
// it hands back on a second signal); the rest belongs to the program.
volatile std::sig_atomic_t deferred_signal = 0;

int resize_pipe[2] = {-1, -1};
bool resize_installed = false;
struct sigaction previous_winch;

// The hook, then the terminal as it was found.
void restore_terminal(int sig) {
    if (restore_data.hook) restore_data.hook(sig);
    if (restore_data.fd >= 0) {
        const char* p = restore_data.bytes;
        size_t left = restore_data.length;
        while (left > 0) {
            ssize_t n = write(restore_data.fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        if (restore_data.have_modes) tcsetattr(restore_data.fd, TCSAFLUSH, &restore_data.modes);
    }
    if (restore_data.held_errors >= 0 && restore_data.error_stream >= 0) {
        char buffer[512];
        for (off_t at = 0;;) {
            ssize_t n = pread(restore_data.held_errors, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            at += n;
            for (ssize_t done = 0; done < n;) {
                ssize_t w = write(restore_data.error_stream, buffer + done, static_cast<size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) return;
                done += w;
            }
        }
    }
}

void restore_and_die(int sig) {
    int saved_errno = errno;
    restore_terminal(sig);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(sig);
    errno = saved_errno;
}

void record_interrupt(int sig) {
    if (inside_blocking_call()) restore_and_exit(sig, 1);
    if (deferred_signal != 0) {
        // The first signal has not reached a safe point: the previous handling
        // (or the default action) takes this one as soon as the handler returns.
        for (int i = 0; i < deferred_count; ++i)
            if (deferred_signals[i] == sig) sigaction(sig, &deferral.previous[i], nullptr);
        raise(sig);
        return;
    }
    deferred_signal = sig;
}

void note_resize(int) {
    int saved_errno = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(resize_pipe[1], &byte, 1);
    errno = saved_errno;
}

// What the handler puts back: the bytes for fd and the modes; the rest of what
// it does stays as it was.
void set_restore_bytes(int fd, std::string_view restore_bytes, const struct termios* modes) {
    restore_data.fd = fd;
    restore_data.length = std::min(restore_bytes.size(), sizeof restore_data.bytes);
    // A child on its parent's terminal has nothing to restore (an empty view may
    // hold no pointer at all).
    if (restore_data.length > 0) std::memcpy(restore_data.bytes, restore_bytes.data(), restore_data.length);
    restore_data.have_modes = modes != nullptr;
    if (modes) restore_data.modes = *modes;
}

}  // namespace

void install_restore(int fd, std::string_view restore_bytes, const struct termios* modes) {
    auto hook = restore_data.hook;
    restore_data = RestoreData{};
    restore_data.hook = hook;
    set_restore_bytes(fd, restore_bytes, modes);
    struct sigaction sa {};
    sa.sa_handler = restore_and_die;
    sigemptyset(&sa.sa_mask);
    for (int s : restoring_signals) sigaddset(&sa.sa_mask, s);
    // Handlers standing already (for the hook) keep the dispositions they found
    // as the ones to give back. A signal the program was started to ignore (a
    // job of nohup, say) stays ignored.
    for (size_t i = 0; i < 4; ++i) {
        if (!installed) sigaction(restoring_signals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN) sigaction(restoring_signals[i], &sa, nullptr);
    }
    installed = true;
}

void set_held_errors(int held_fd, int error_fd) {
    restore_data.held_errors = held_fd;
    restore_data.error_stream = error_fd;
}

void update_restore(int fd, std::string_view restore_bytes, const struct termios* modes) {
    // The handlers stay as they are (a program may have put its own in front of
    // them), and so do the hook and the held error stream.
    set_restore_bytes(fd, restore_bytes, modes);
}

void remove_restore() {
    if (!installed) return;
    if (restore_data.hook) {
        // The hook still has work when a signal ends the run: only the
        // terminal's part goes.
        restore_data.fd = -1;
        restore_data.have_modes = false;
        return;
    }
    for (size_t i = 0; i < 4; ++i) sigaction(restoring_signals[i], &previous[i], nullptr);
    installed = false;
    restore_data.fd = -1;
    restore_data.have_modes = false;
}

void set_exit_note(void (*note)(int signal)) { exit_note = note; }

void restore_and_exit(int signal, int status) {
    if (exit_note) exit_note(signal);
    restore_terminal(signal);
    _exit(status);
}

void set_termination_hook(void (*hook)(int signal)) {
    restore_data.hook = hook;
    // The hook has work whether or not a terminal was ever taken.
    if (hook && !installed) install_restore(-1, {}, nullptr);
}

void defer_interrupts(void (*cleanup)(int signal)) {
    stop_deferring_interrupts();
    deferral.active = true;
    deferral.cleanup = cleanup;
    deferred_signal = 0;
    for (int i = 0; i < deferred_count; ++i)
        deferral.handling[i] =
            catch_unless_ignored(deferred_signals[i], record_interrupt, deferred_signals, deferral.previous[i]);
}

void stop_deferring_interrupts() {
    if (!deferral.active) return;
    for (int i = 0; i < deferred_count; ++i)
        if (deferral.handling[i]) sigaction(deferred_signals[i], &deferral.previous[i], nullptr);
    deferral = Deferral{};
    deferred_signal = 0;
}

bool interrupt_deferred() { return deferred_signal != 0; }

void act_on_deferred_interrupt() {
    const int sig = deferred_signal;
    if (sig == 0 || deferral.cleanup == nullptr) return;
    deferral.cleanup(sig);
    deferred_signal = 0;
}

namespace {

int hold_depth = 0;
volatile std::sig_atomic_t held_signal = 0;
bool holding[4] = {};
struct sigaction held_previous[4];

void hold_signal(int sig) {
    if (held_signal == 0) held_signal = sig;
}

}  // namespace

HeldTermination::HeldTermination() {
    if (hold_depth++ > 0) return;
    held_signal = 0;
    for (size_t i = 0; i < 4; ++i)
        holding[i] = catch_unless_ignored(restoring_signals[i], hold_signal, restoring_signals, held_previous[i]);
}

HeldTermination::~HeldTermination() {
    if (--hold_depth > 0) return;
    for (size_t i = 0; i < 4; ++i)
        if (holding[i]) sigaction(restoring_signals[i], &held_previous[i], nullptr);
    const int sig = held_signal;
    held_signal = 0;
    if (sig != 0) raise(sig);
}

bool termination_held() { return held_signal != 0; }

BlockedInThisThread::BlockedInThisThread() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : restoring_signals) sigaddset(&blocked, s);
    sigaddset(&blocked, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

BlockedInThisThread::~BlockedInThisThread() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

int open_resize_pipe() {
    close_resize_pipe();
    if (pipe2(resize_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        resize_pipe[0] = resize_pipe[1] = -1;
        return -1;
    }
    struct sigaction sa {};
    sa.sa_handler = note_resize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &previous_winch);
    resize_installed = true;
    return resize_pipe[0];
}

void close_resize_pipe() {
    if (resize_installed) {
        sigaction(SIGWINCH, &previous_winch, nullptr);
        resize_installed = false;
    }
    for (int& fd : resize_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

bool take_resize(int read_fd) {
    bool any = false;
    char buffer[64];
    for (;;) {
        ssize_t n = read(read_fd, buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return any;
    }
}

}  // namespace pc::signals
