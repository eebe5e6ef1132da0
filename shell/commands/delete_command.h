#pragma once
// D and Alt+D: deletes the file under the cursor, or the tagged files.

struct Shell;

void delete_command(Shell& shell);
