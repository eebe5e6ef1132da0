#pragma once
// Notices of the copies of pictures that are kept for the user: the one a failed
// save left, and the ones earlier runs left, told at start-up. Nothing they name
// is ever removed or overwritten.
#include <string>

struct Shell;

// "The file as it was is kept in PATH" (message 78) with the host path of the
// copy; waits for a key.
void kept_copy_notice(const std::string& copy);
// At start-up, once the panel is up: a notice for each copy a cut-short save
// left (messages 79 and 80) and for an IMAGE.TMP in the program directory
// (message 81), each waiting for a key. The panel is listed first only when
// there is something to tell.
void leftover_copy_notices(Shell& shell);
