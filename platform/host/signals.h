#pragma once
// Interrupt and termination signals. SIGINT, SIGTERM, SIGHUP and SIGQUIT put the
// terminal back (bytes prepared beforehand, written with write(), and the saved
// terminal modes) and then end the program with the signal's default action, so
// its parent sees how it died. SIGWINCH is turned into a byte on a self-pipe that
// the input waits on.
#include <termios.h>

#include <string_view>

namespace pc::signals {

// fd -1 or modes nullptr: nothing to restore, only the hook runs.
void install_restore(int fd, std::string_view restore_bytes, const struct termios* modes);
void remove_restore();

// Called first in the handler (async-signal-safe code only), e.g. to remove
// temporary files. nullptr for none.
void set_termination_hook(void (*hook)(int signal));

// For a signal handler of the program's own: what the restoring handler does
// (the hook, then the terminal put back), then _exit(status) instead of the
// signal's default action. Async-signal-safe.
[[noreturn]] void restore_and_exit(int signal, int status);

// Opens the self-pipe and catches SIGWINCH; returns the pipe's read end, or -1.
int open_resize_pipe();
void close_resize_pipe();
// Empties the pipe; true when a resize had been signalled.
bool take_resize(int read_fd);

}  // namespace pc::signals
