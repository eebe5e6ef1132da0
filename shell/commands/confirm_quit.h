#pragma once
// The question Esc asks on the main screen before the program ends.

struct Shell;

// Asks whether to quit; returns 'Y' or 'N'.
int confirm_quit(Shell& shell);
