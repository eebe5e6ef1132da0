#pragma once
// T: converts the picture under the cursor, or each tagged one, GIF to JPEG or
// JPEG to GIF.
#include <string>

struct Shell;

void convert_command(Shell& shell);
// The operation of T on each tagged file, for the walk over the tags.
void convert_tagged_file(Shell& shell, char drive, const std::string& name);
