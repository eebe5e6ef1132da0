#pragma once
// The comment commands on the picture under the cursor: E edits a GIF's comment
// (on a JPEG it tells of W), W writes a new comment into a JPEG.

struct Shell;

void edit_command(Shell& shell);   // E
void write_command(Shell& shell);  // W
