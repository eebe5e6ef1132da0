#pragma once
// The commands the main loop runs on the name under the cursor.
#include <string>

struct Shell;

void open_command(Shell& shell);    // Enter
void delete_command(Shell& shell);  // D, Alt+D
void edit_command(Shell& shell);    // E
void about_command(Shell& shell);   // I
void rename_command(Shell& shell);  // R
void size_command(Shell& shell);    // S
void view_command(Shell& shell);    // V
void write_command(Shell& shell);   // W
