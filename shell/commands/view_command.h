#pragma once
// V: shows the picture under the cursor in the viewer, or the tagged pictures
// as a slide show.
#include <string>

struct Shell;

void view_command(Shell& shell);
// The operation of V on each tagged file, for the walk over the tags.
void view_tagged_file(Shell& shell, char drive, const std::string& name);
