#pragma once
// Whole-file reading and writing for the compiler. Outputs are written under a
// temporary name and renamed into place, so a failed run never leaves a
// half-written data file that the build would take as up to date.
#include <string>

// The file's bytes; throws CompileError naming the file when it cannot be read.
std::string read_whole_file(const std::string& path);

// Replaces path with bytes; throws CompileError when that fails.
void write_whole_file(const std::string& path, const std::string& bytes);
