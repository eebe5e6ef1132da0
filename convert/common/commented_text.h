#pragma once
// The text files the converters read numbers from (quantization tables, scan
// scripts, PPM colour maps) may carry comments from "#" to the line end.
#include <cstdio>

namespace convert {

// The next character of the file; a comment reads as the line end that ends
// it, or as EOF when the file ends inside it.
int next_commented_char(FILE* file);

}  // namespace convert
