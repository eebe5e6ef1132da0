#pragma once
// P: the comment of the picture under the cursor printed into a text file the
// user names, or on the printer.
#include <string>

struct Shell;

// The menu of P: D or P, F1 for help, Esc for nothing. Puts the screen back.
void print_menu(Shell& shell);
// The two choices; each puts back the screen it found.
void print_comment_to_file(Shell& shell);
void print_comment_to_printer(Shell& shell);

// The box over the copy of a disk print: "Currently printing comment from PATH
// to NAME" centred in a box that fits it, or "Printing comment block" when no
// box on the screen holds that line with a blank on either side.
void disk_print_notice(const Shell& shell, const std::string& path, const std::string& name);
