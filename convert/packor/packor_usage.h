#pragma once
// Packor's usage text on the error stream, after which the program ends.

namespace packor {

[[noreturn]] void usage();

}  // namespace packor
