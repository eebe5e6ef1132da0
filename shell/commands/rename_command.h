#pragma once
// R: a new base name for the picture under the cursor, its extension kept.

struct Shell;

void rename_command(Shell& shell);
