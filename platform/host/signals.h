#pragma once
// Interrupt and termination signals. SIGINT, SIGTERM, SIGHUP and SIGQUIT put the
// terminal back (bytes prepared beforehand, written with write(), and the saved
// terminal modes) and then end the program with the signal's default action, so
// its parent sees how it died. A program with a clean-up no signal handler may do
// defers SIGINT and SIGTERM to its own safe points instead. SIGWINCH is turned
// into a byte on a self-pipe that the input waits on.
#include <signal.h>
#include <termios.h>

#include <string_view>

namespace pc::signals {

// fd -1 or modes nullptr: nothing to restore, only the hook runs.
void install_restore(int fd, std::string_view restore_bytes, const struct termios* modes);
// What the installed handlers put back, changed without touching the handlers.
void update_restore(int fd, std::string_view restore_bytes, const struct termios* modes);
void remove_restore();
// After the terminal is put back, the handler writes what was held for the
// error stream (from the start of held_fd) to error_fd. -1: nothing is held.
void set_held_errors(int held_fd, int error_fd);

// Called first in the handler (async-signal-safe code only), e.g. to remove
// temporary files. nullptr for none. While a hook is set the handlers stand,
// with or without a terminal to put back: remove_restore only forgets the
// terminal.
void set_termination_hook(void (*hook)(int signal));

// Called by restore_and_exit before the exit, with the signal (async-signal-safe
// code only): how the program tells that a signal ended it although it exits
// with a status. nullptr for none.
void set_exit_note(void (*note)(int signal));

// For a signal handler of the program's own: what the restoring handler does
// (the hook, then the terminal put back), then _exit(status) instead of the
// signal's default action. Async-signal-safe.
[[noreturn]] void restore_and_exit(int signal, int status);

// ---- interrupts deferred to safe points ----
//
// A clean-up that a signal handler may not do (it frees memory, say) is
// registered here: while it is, SIGINT and SIGTERM are only recorded, and the
// clean-up runs at the program's next safe point (act_on_deferred_interrupt).
// Calls that are not marked as blocking go on after the handler (SA_RESTART),
// so the program stops at a safe point, not inside the C library's stdio.
// Inside a marked call (blocking_call.h) no safe point will come: the signal
// ends the program at once, as restore_and_exit(signal, 1) does. A second signal
// before the safe point is left to the handling that was in place before (the
// restoring handler above, or the default action). A signal the program was
// started to ignore (a background job) stays ignored.

// Registers the clean-up, called with the recorded signal; a clean-up
// registered before is replaced and a signal it had recorded dropped.
void defer_interrupts(void (*cleanup)(int signal));
// The handling in place before comes back and a recorded signal is dropped.
// Nothing to do when nothing is deferred.
void stop_deferring_interrupts();
// Whether a recorded signal waits for the next safe point.
bool interrupt_deferred();
// A safe point: when a signal waits, the clean-up runs with it. The clean-up is
// meant to end the program; should it return, the signal counts as acted on.
void act_on_deferred_interrupt();

// ---- a step no signal may cut short ----
//
// While a HeldTermination lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT are only
// recorded, on whichever thread they arrive: a step that must not be left half
// done (a file rewritten in place) finishes first. When the last one ends, the
// handling in place before comes back and a recorded signal is raised again, so
// it ends the program (or reaches a deferred safe point) as it would have. A
// signal the program was started to ignore stays ignored. Only SIGKILL (and a
// power cut) can still cut the step short. Held steps nest; they are taken on
// the thread that runs the program, not on threads of its own.
class HeldTermination {
public:
    HeldTermination();
    ~HeldTermination();
    HeldTermination(const HeldTermination&) = delete;
    HeldTermination& operator=(const HeldTermination&) = delete;
};
// Whether a signal waits for the held step to end.
bool termination_held();

// ---- threads of the program's own ----

// While it lives, the calling thread blocks the signals handled here (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGWINCH): they wait for it, or go to another
// thread. A thread started meanwhile inherits that and keeps it for its life,
// so that the handlers, and the safe points they defer to, stay on the
// threads that take signals. The faults' signals (SIGSEGV, SIGPIPE...) are
// left alone: they belong to the thread that causes them.
class BlockedInThisThread {
public:
    BlockedInThisThread();
    ~BlockedInThisThread();
    BlockedInThisThread(const BlockedInThisThread&) = delete;
    BlockedInThisThread& operator=(const BlockedInThisThread&) = delete;

private:
    sigset_t previous_{};
};

// Opens the self-pipe and catches SIGWINCH; returns the pipe's read end, or -1.
int open_resize_pipe();
void close_resize_pipe();
// Empties the pipe; true when a resize had been signalled.
bool take_resize(int read_fd);

}  // namespace pc::signals
