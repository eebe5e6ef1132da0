#pragma once
struct Shell;
// Asks whether to quit; returns 'Y' or 'N'.
int confirm_quit(Shell& shell);
