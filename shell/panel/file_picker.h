#pragma once
// The full-screen file picker: the user walks drives and directories, every file
// listed, and picks one.
#include <string>

struct Shell;

// What pick_file gives when the user leaves with Esc: the one character 27.
inline constexpr char picker_cancelled[] = "\x1b";

// Lets the user pick a file, starting in the current directory of drive. Returns
// its full DOS path ("D:\DIR\FILE.TXT", "D:\FILE.TXT"), of any length, or
// picker_cancelled. The caller saves the screen before and puts it back after;
// the cursor is visible on return. The current directories the user entered stay
// current.
std::string pick_file(Shell& shell, char drive);
