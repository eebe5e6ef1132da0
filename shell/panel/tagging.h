#pragma once
// Tagging pictures of the panel page with Space, and running one operation on
// every tagged file in tagging order (the batch delete built on the walk:
// batch_delete.h).
#include <functional>
#include <string>

struct Shell;

// What the walk runs for each tagged name: the panel's drive letter and the name
// as the tag list holds it (a DOS name as the panel shows it).
using TaggedOperation = std::function<void(Shell& shell, char drive, const std::string& name)>;

// Tags the picture whose name starts at (x, y): appends its name to the tag list,
// sets tag_mode and puts the tag mark left of the name. A name that bears the
// mark already stays once in the list. A name the list cannot take gets no mark
// and leaves the list as it was (a failed write to the swap file is told).
void tag_file(Shell& shell, int x, int y);
// Space: tags the picture under the cursor and moves the cursor down; a
// directory is refused.
void tag_command(Shell& shell);
// Drops every tag: the list emptied, tag_mode cleared. The marks go with the
// panel that the caller paints again.
void drop_tags(Shell& shell);
// Runs operation on every tagged name in tagging order. A key pressed meanwhile
// ends the walk after the current name; the key is taken, so it commands nothing.
// A child program ended by a signal or by the interrupt key ends it too.
// The list is read whole first: an operation may map another area of the store.
void for_each_tagged(Shell& shell, char drive, const TaggedOperation& operation);
