#pragma once
// The main loop of the shell: one key at a time from the main screen's key
// table, until a key ends it.

struct Shell;

void main_loop(Shell& shell);
