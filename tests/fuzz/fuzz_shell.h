#pragma once
// The shell state the harnesses of the shell's readers run an operation on,
// readied once on the fuzz machine as start-up leaves it.
#include "shell/shell.h"
#include "shell/start_up.h"
#include "tests/fuzz/fuzz_machine.h"

namespace fuzz_shell {

inline Shell& shell() {
    static Shell* ready = [] {
        fuzz_machine::boot();
        static Shell s;
        ready_shell(s);
        return &s;
    }();
    return *ready;
}

}  // namespace fuzz_shell
