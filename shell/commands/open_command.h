#pragma once
// Enter: opens the name under the cursor, going into a directory or showing a
// picture's comment.

struct Shell;

void open_command(Shell& shell);
