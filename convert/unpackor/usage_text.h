#pragma once
// unpackor's usage text: printed for every fault of the command line.

namespace unpackor {

// The usage text on the error stream.
void print_usage();
// The usage text, then the program ends with status 1.
[[noreturn]] void usage_exit();

}  // namespace unpackor
