#pragma once
// Tagging pictures of the panel page with Space, and running one operation on
// every tagged file in tagging order: the walk, and the batch delete built on it.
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
// Drops every tag: the list emptied, tag_mode cleared. The marks go with the
// panel that the caller paints again.
void drop_tags(Shell& shell);
// Runs operation on every tagged name in tagging order. A key pressed meanwhile
// ends the walk after the current name; the key is taken, so it commands nothing.
// A child program ended by a signal or by the interrupt key ends it too.
// The list is read whole first: an operation may map another area of the store.
void for_each_tagged(Shell& shell, char drive, const TaggedOperation& operation);

// The question before a batch delete (message 67 with "<Y>" and "<N>"); one key
// or click answers. True for Y.
bool confirm_batch_delete(Shell& shell);
// The delete operation of the walk: shows the name under message 68 and deletes
// the file -- only when the name still leads to the file that was tagged under
// it, so a file that vanished since is skipped, and one that took its name since
// is kept.
void delete_tagged_file(Shell& shell, char drive, const std::string& name);
// The box of the batch delete: message 68 on row 11, the names to come below it.
void draw_deleting_box(const Shell& shell);
// D with tags: the question, then the walk with delete_tagged_file.
void delete_tagged_files(Shell& shell);
