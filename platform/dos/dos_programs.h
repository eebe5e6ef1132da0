#pragma once
// Start-and-wait of programs (EXEC, function 4Bh).
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// Error numbers a start-and-wait reports, as the C library of the PC knows them.
constexpr int error_no_such_file = 2;
constexpr int error_not_enough_memory = 8;
constexpr int error_not_a_program = 21;

struct ExecResult {
    int status = 0;  // exit status of the child when error is 0
    int error = 0;   // 0, or error_no_such_file / error_not_enough_memory / error_not_a_program
    // The signal that ended the child, if one did (status is then 1), also one
    // it caught and then ended of with a status of its own.
    int signal = 0;
    // The interrupt key (SIGINT, SIGQUIT) was pressed while the child ran: the
    // terminal sent it to the child, and the caller stayed to hear of it.
    bool interrupted = false;
    // What a program of the system complained of on the caller's screen
    // (write_complaint, console.h), as the terminal shows it, for the caller to
    // show after painting over that screen.
    std::string complaint;
    // With stop_on_key: a key typed while the child ran stopped it (the key is
    // used up by that).
    bool stopped_by_key = false;
};

struct ExecOptions {
    // A key typed while the child runs, or the interrupt key, stops it: SIGTERM,
    // and SIGKILL should it not end within a few seconds. The keys it waits for
    // itself (a message window's) stay its own. The wait uses no CPU.
    bool stop_on_key = false;
};

// Starts a program and waits for it to end, as EXEC (function 4Bh) does. The DOS
// program names of the system (LUMAREX.TSK, PACKOR.TSK, UNPACKOR.TSK, in any
// directory) resolve to the built executables lumarex, packor and unpackor beside
// the running program. Any other name resolves as a DOS path and, when it has no
// directory part, then along the host PATH. args is the argument vector (args[0] the program name as DOS passes
// it), handed over unchanged. The child shares the text screen and gets the
// drives' current directories in PICTRA_DOS_DIRS; afterwards the terminal is
// repainted. A child ended by a signal reports status 1 and the signal. While the
// child runs, the caller takes SIGINT and SIGQUIT only as a note (interrupted):
// the interrupt key ends the child, as system() leaves it. OS/2's window probe
// ISWINDOW.COM (in any directory) is answered by the machine: status 1 when the
// profile says os2window=on, else 0. SIGTERM and SIGHUP that reach the caller
// meanwhile are handed on to the child, and once it has ended they end the
// caller as they would have without a child: nothing the child makes outlives
// a terminated run.
ExecResult exec_program(std::string_view program, const std::vector<std::string>& args, ExecOptions options = {});

}  // namespace pc::dos
