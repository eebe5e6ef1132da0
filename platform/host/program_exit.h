#pragma once
// How a program of the PC ends from deep inside it with a status: thrown, so
// that every destructor on the way runs, and caught by run_program (machine.h).

namespace pc {

struct ProgramExit {
    int status;
};

[[noreturn]] inline void terminate(int status) { throw ProgramExit{status}; }

}  // namespace pc
