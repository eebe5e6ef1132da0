#pragma once
// The JPEG bytes the shell reads and writes: the frame size, the COM segments
// before the first start of scan, and a new COM segment before the first frame.
#include <string>

#include "shell/picture_size.h"

struct Shell;

// With result null the size pop-up is shown; else the size is stored there.
// False when the size could not be read.
bool jpeg_dimensions(Shell& shell, const std::string& path, PictureSize* result);
// Screen form: shows every comment, returns 0. File form: appends them to
// target_name; 1 once the walk reached the start of scan.
int copy_jpeg_comment(Shell& shell, const std::string& path, bool to_screen);
// edit: run the editor first and insert what the user saved; else insert the
// text in comment_store.
void write_jpeg_comment(Shell& shell, const std::string& path, bool edit);
