#pragma once
// The shell program: start-up, main loop, clean-up, and the state start-up
// prepares.

struct Shell;

// Runs the three stages. Returns the exit status.
int pictra_main(int argc, char** argv);

// The stages before and after the main loop.
void start_up(Shell& shell);
void clean_up(Shell& shell);

// The program's own paths: program_dir, the swap files' directory and the
// message files' name.
void set_program_paths(Shell& shell);
// The state start-up prepares, without its screens, notices and logo: for
// running one operation on its own (benchmarks, tests).
void ready_shell(Shell& shell);
