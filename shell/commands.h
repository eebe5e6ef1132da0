#pragma once
// The commands the main loop runs, mostly on the name under the cursor, and
// what they share.
#include <string>
#include <string_view>

struct Shell;

void open_command(Shell& shell);    // Enter
void drive_command(Shell& shell);   // C
void tag_command(Shell& shell);     // Space
void delete_command(Shell& shell);  // D, Alt+D
void edit_command(Shell& shell);    // E
void about_command(Shell& shell);   // I
void rename_command(Shell& shell);  // R
void size_command(Shell& shell);    // S
void convert_command(Shell& shell); // T
// The operations of T and V on each tagged file, for the walk over the tags.
void convert_tagged_file(Shell& shell, char drive, const std::string& name);
void view_tagged_file(Shell& shell, char drive, const std::string& name);
void view_command(Shell& shell);    // V
void write_command(Shell& shell);   // W

// What the commands share: the whole-screen save, the name under the cursor
// and the paths made from it, and the notice that refuses a directory.

void save_screen(Shell& shell);
void restore_screen(Shell& shell);
// The name read back from the cursor cell.
std::string cursor_name(const Shell& shell);
// "%c:%s": the name relative to the current drive's current directory.
std::string file_path(const Shell& shell, std::string_view name);
// From the name's first '.', or empty.
std::string extension_of(std::string_view name);
// The box refusing a command on name (msg::not_a_picture, or msg::write_needs_jpeg
// for W on a GIF); waits for a key. The caller restores the screen.
void directory_notice(Shell& shell, int message, std::string_view name);
// On a directory: the directory notice, the screen put back, and true, so the
// command ends there.
bool refused_on_directory(Shell& shell, std::string_view name);
// A notice box in yellow on black with one line of text and msg::press_any_key
// below it, waiting for a key: (x1, 10)-(x2, 13), the text at text_x of row 11.
void yellow_notice(int x1, int x2, int text_x, std::string_view text);

// The drive chooser on a cleared screen, which comes back afterwards, with the
// cursor hidden: the letter chosen, or key::escape.
int ask_for_drive(const Shell& shell);

// Asks whether to quit; returns 'Y' or 'N'.
int confirm_quit(Shell& shell);
