#pragma once
// The handles a DOS program starts with: 0 standard input, 1 standard output,
// 2 standard error. Here they are the host's standard streams as the program
// inherited them; what goes to the error stream while the program's screen is
// taken is held and written once the terminal is given back (machine.h).
#include <string_view>

namespace pc::dos {

// Writes the bytes, as they are, to the standard error handle (int 21h
// function 40h on handle 2); nothing is kept back. False when not all of them
// were taken.
bool write_standard_error(std::string_view bytes);

}  // namespace pc::dos
