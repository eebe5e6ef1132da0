#pragma once
// Programs run in-process on the booted machine. pc::terminate ends a program by
// throwing pc::ProgramExit through the test; these catch it for its status.
#include <string>
#include <vector>

#include "platform/machine.h"

namespace testing_support {

// Runs what may end the program; the status it ended with, or -1 when it returned.
template <typename F>
int status_of(F&& f) {
    try {
        f();
    } catch (const pc::ProgramExit& e) {
        return e.status;
    }
    return -1;
}

using MainFunction = int (*)(int, char**);

// Calls main with argv[0] `program`, then the arguments and a null pointer, as
// the host starts a program; what main returns. An end by pc::terminate goes on
// to the caller.
int call_main(MainFunction main, std::string program, std::vector<std::string> arguments);

// The same for a program that may end by pc::terminate: the status it returned
// or ended with.
int run_main(MainFunction main, std::string program, std::vector<std::string> arguments);

}  // namespace testing_support
