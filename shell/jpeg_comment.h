#pragma once
// The JPEG bytes the shell reads and writes: the COM segments before the first
// start of scan, and a new COM segment before the first frame.
#include <string>

struct Shell;

// Screen form: shows every comment, returns 0. File form: appends them to
// target_name; 1 once the walk reached the start of scan.
int copy_jpeg_comment(Shell& shell, const std::string& path, bool to_screen);
// edit: run the editor first and insert what the user saved; else insert the
// text in comment_store.
void write_jpeg_comment(Shell& shell, const std::string& path, bool edit);
