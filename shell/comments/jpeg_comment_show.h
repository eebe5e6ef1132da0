#pragma once
// A JPEG's comments shown on the screen or appended to a text file: the COM
// segments before the first start of scan.
#include <string>

#include "shell/comments/comment_text_file.h"

struct Shell;

// Screen form: shows every comment, returns 0. File form: appends them to
// target_name (see CopyTarget); 1 once the walk reached the start of scan.
int copy_jpeg_comment(Shell& shell, const std::string& path, bool to_screen,
                      CopyTarget target = CopyTarget::new_file);
