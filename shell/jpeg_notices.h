#pragma once
// The notice all three JPEG operations give for a file that is not a JPEG.
#include <string>

struct Shell;

// Message 38 with the path, in the pop-up colours, sized by the longer of its
// two lines; waits for a key.
void not_a_jpeg_notice(const Shell& shell, const std::string& path);
