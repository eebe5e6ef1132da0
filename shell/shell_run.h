#pragma once
// The three stages of the shell's run.
struct Shell;

void start_up(Shell& shell);
void main_loop(Shell& shell);
void clean_up(Shell& shell);

// The program's own paths: program_dir, the swap files' directory and the
// message files' name.
void set_program_paths(Shell& shell);
// The state start-up prepares, without its screens, notices and logo: for
// running one operation on its own (benchmarks, tests).
void ready_shell(Shell& shell);
