#pragma once
// I: the box about the program.

struct Shell;

void about_command(Shell& shell);
