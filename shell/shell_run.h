#pragma once
// The three stages of the shell's run.
struct Shell;

void start_up(Shell& shell);
void main_loop(Shell& shell);
void clean_up(Shell& shell);
