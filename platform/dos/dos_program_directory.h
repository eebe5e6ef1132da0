#pragma once
// Where the running program lies: its DOS path and directory, where the
// system's other programs and data files are found.
#include <string>

namespace pc::dos {

// The DOS path of the running program, e.g. "C:\OPT\PICTRA\PICTRA".
std::string program_path();
// The directory of the running program, with its trailing backslash.
std::string program_directory();

}  // namespace pc::dos
