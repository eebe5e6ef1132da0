#pragma once
// R: a new base name for the picture under the cursor, its extension kept: an
// 8.3 one, or with long names a host name (scrolling_edit_line.h).

struct Shell;

void rename_command(Shell& shell);
