#pragma once
// The PC's break key. DOS ends a program on Ctrl+C (or Ctrl+Break) at its next
// check for it, unless the program has put a break handler of its own on
// interrupt 23h: DOS then calls that handler at the check instead, and the
// program cleans up and ends itself. Here the break is the host's interrupt
// (SIGINT), and a termination (SIGTERM) comes the same way, so that a program
// with a clean-up that no signal handler may do (one that frees memory, say)
// does it at a point of its own choosing.
#include "platform/host/blocking_call.h"

namespace pc::dos {

// Sets the program's break handler (int 21h function 25h for vector 23h):
// while it is set, a break is only recorded, and the handler runs at the next
// break check. A program on the screen of the program that started it is then
// counted there as ended by that signal, whatever status it ends with. Setting
// a handler again replaces the old one and drops a break it had recorded.
void set_break_handler(void (*handler)());
// DOS's own handling comes back (the program ends at once on a break, the
// terminal put back) and a recorded break is dropped.
void restore_break_handling();
// A check for a break (as DOS makes at its calls): a recorded break runs the
// handler, which is meant to end the program.
void check_break();
// Whether a break waits for the next check.
bool break_pending();

// A call that may wait for ever on something outside the program (a FIFO whose
// other end never comes, a pipe nobody reads): no check can come from inside
// it, so while a BreakableWait lives, a break ends the program at once, with
// status 1 and the terminal put back. A break recorded before is acted on
// first.
class BreakableWait {
public:
    BreakableWait() { check_break(); }
    BreakableWait(const BreakableWait&) = delete;
    BreakableWait& operator=(const BreakableWait&) = delete;

private:
    pc::BlockingCall mark_;
};

}  // namespace pc::dos
