#pragma once
// D with tags: every tagged file deleted after one question, by the walk over
// the tags.
#include <string>

struct Shell;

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
