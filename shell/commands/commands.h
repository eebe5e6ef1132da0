#pragma once
// What the commands of the main screen share: the whole-screen save, the name
// under the cursor and the paths made from it, and the notices that refuse a
// name. Each command is declared in the header named after its own file; the
// main screen's key table (main_keys.h) says which key runs which.
#include <string>
#include <string_view>

struct Shell;

void save_screen(Shell& shell);
void restore_screen(Shell& shell);
// The DOS name of the entry under the cursor, as the listing keeps it.
std::string cursor_name(Shell& shell);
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
