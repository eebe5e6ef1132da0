#pragma once
// A call that may wait for ever on something outside the program: the open of
// a FIFO that nobody writes, a read of a pipe that stays empty. A program that
// defers its signals to safe points (it records the signal in its handler and
// acts on it between calls) would never reach one from there, so a signal that
// arrives inside such a call ends the program at once instead: the terminal is
// put back as for any signal, and the program exits with status 1, as an
// interrupted conversion does (signals.h: restore_and_exit).
#include <csignal>

namespace pc {

// Marks the calls made while it lives; marks nest.
class BlockingCall {
public:
    BlockingCall();
    ~BlockingCall();
    BlockingCall(const BlockingCall&) = delete;
    BlockingCall& operator=(const BlockingCall&) = delete;
};

// Whether the program is inside a marked call. Async-signal-safe.
bool inside_blocking_call();

}  // namespace pc
